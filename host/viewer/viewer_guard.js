// Placed in the frames of the engine's built-in PDF viewer, before the
// viewer's own scripts. What it shows is data: it must neither compile a
// font's glyphs into script, which a crafted font can smuggle code into, nor
// run the document's own JavaScript.
(() => {
  'use strict';

  // A viewer this cannot hold shows nothing: it is stopped before its own
  // scripts run, and the page is told.
  function failClosed(error) {
    window.stop();
    document.documentElement?.replaceChildren();
    if (window.top !== window) window.top.postMessage({ vellix: 'unguarded' }, '*');
    throw error;
  }

  try {
    // The viewer's options that stay so, whatever the viewer, its stored
    // preferences or a document would set. A document also opens at its start
    // (viewOnLoad: the initial view), not where a document of the same
    // fingerprint was left: the program keeps no history.
    const held = Object.freeze({ isEvalSupported: false, enableScripting: false, viewOnLoad: 1 });

    function fix(object, name, value) {
      Object.defineProperty(object, name, { value, writable: false, configurable: false });
    }

    function holdOptions(options) {
      const get = options.get;
      const getAll = options.getAll;
      fix(options, 'get', function (name) {
        return Object.hasOwn(held, name) ? held[name] : get.call(this, name);
      });
      fix(options, 'getAll', function (...args) {
        const all = getAll.apply(this, args);
        for (const name of Object.keys(held)) {
          if (name in all) all[name] = held[name];
        }
        return all;
      });
    }

    // The viewer publishes its option store here before it starts.
    let options;
    Object.defineProperty(window, 'PDFViewerApplicationOptions', {
      configurable: false,
      enumerable: true,
      get: () => options,
      set: (value) => {
        if (options !== undefined || value === null || typeof value !== 'function') return;
        holdOptions(value);
        options = value;
        // For the viewer's other scripts that hand it something before it starts.
        window.dispatchEvent(new CustomEvent('viewer-options', { detail: value }));
      },
    });

    // Without these the viewer takes its own path that runs no text as code,
    // even were its options changed.
    const refuse = () => {
      throw new EvalError('no text is run as code here');
    };
    fix(globalThis, 'Function', refuse);
    fix(globalThis, 'eval', refuse);
  } catch (error) {
    failClosed(error);
  }
})();
