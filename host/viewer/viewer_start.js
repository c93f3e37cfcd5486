// Placed beside the viewer's guard in the frames of the engine's built-in PDF
// viewer. The engine runs the viewer's modules without waiting for its
// stylesheet, and the viewer, as it makes its views, gives up for good if the
// stylesheet has not yet laid them out ("The `container` must be absolutely
// positioned"): on a busy machine that now and then left a window blank. So
// the viewer makes its views only once its stylesheets are in.
(() => {
  'use strict';

  if (location.pathname !== '/web/viewer.html') return;

  function sheetsIn() {
    const pending = [...document.querySelectorAll('link[rel="stylesheet"]')].filter((link) => link.sheet === null);
    if (pending.length === 0) return Promise.resolve();
    return new Promise((resolve) => {
      let left = pending.length;
      for (const link of pending) {
        const one = () => {
          left -= 1;
          if (left === 0) resolve();
        };
        link.addEventListener('load', one, { once: true });
        link.addEventListener('error', one, { once: true });
      }
      // A sheet that failed before now has no events left to give, but the
      // frame's own load comes after every sheet, loaded or not.
      if (document.readyState !== 'complete') window.addEventListener('load', resolve, { once: true });
    });
  }

  // Raised by the viewer just before it starts, once it is published.
  document.addEventListener('webviewerloaded', () => {
    const app = window.PDFViewerApplication;
    const makeViews = app?._initializeViewerComponents;
    if (typeof makeViews !== 'function') return;
    app._initializeViewerComponents = async function (...args) {
      await sheetsIn();
      return makeViews.apply(this, args);
    };
  }, { capture: true, once: true });
})();
