// Placed in the frames of the engine's built-in PDF viewer, after its guard.
// The viewer's frames are of an origin of their own inside the program's
// page, and a frame of another origin than the page is given the keyboard
// only while the user presses something. So the page hands on the keys it is
// given while a document shows; with the first of them this takes the
// keyboard for the viewer and does what the key does, and the keys that
// follow go to the viewer itself. It also opens the find bar with Ctrl+F,
// which the viewer leaves to a browser it does not have, tells the page
// which page is on show and whether the document could not be opened, and
// takes the page's word for the page to show.
(() => {
  'use strict';

  const page = window.top;
  if (window === page) return;

  // The steps of the keys that scroll, as a browser's are.
  const kLineStep = 40;
  const kPageOverlap = 40;

  function tell(message) {
    page.postMessage({ vellix: message.vellix, ...message }, '*');
  }

  function app() {
    return window.PDFViewerApplication;
  }

  // The field the viewer waits for words in, when one is open: its password
  // prompt's or its find bar's.
  function openField() {
    const viewer = app();
    const prompt = viewer?.passwordPrompt;
    if (prompt?.dialog?.open) return prompt.input ?? document.getElementById('password');
    if (viewer?.findBar?.opened) return viewer.findBar.findField;
    return null;
  }

  // Within a press of the user's, which the page's message carries along.
  function takeKeyboard() {
    const field = openField();
    if (field) field.focus();
    else app()?.pdfViewer?.focus();
    return field;
  }

  function scroll(container, top, left) {
    container.scrollBy({ top, left, behavior: 'instant' });
  }

  function openFind() {
    app()?.findBar?.open();
  }

  // A key the page was given, done as the viewer would have done it with the
  // keyboard.
  function perform({ key, ctrl, shift, alt }) {
    const viewer = app();
    if (!viewer?.pdfViewer) return;
    const field = takeKeyboard();
    if (ctrl && !alt && (key === 'f' || key === 'F')) return openFind();
    if (field) {
      if (key.length === 1 && !ctrl && !alt) {
        field.setRangeText(key, field.selectionStart, field.selectionEnd, 'end');
        field.dispatchEvent(new Event('input', { bubbles: true }));
      } else if (key === 'Enter') {
        field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', keyCode: 13, bubbles: true }));
      }
      return;
    }
    const container = viewer.pdfViewer.container;
    const pageStep = Math.max(container.clientHeight - kPageOverlap, kLineStep);
    if (ctrl && !alt) {
      if (key === '+' || key === '=') viewer.zoomIn();
      else if (key === '-') viewer.zoomOut();
      else if (key === '0') viewer.zoomReset();
      return;
    }
    switch (key) {
      case 'PageDown': return scroll(container, pageStep, 0);
      case 'PageUp': return scroll(container, -pageStep, 0);
      case ' ': return scroll(container, shift ? -pageStep : pageStep, 0);
      case 'ArrowDown': return scroll(container, kLineStep, 0);
      case 'ArrowUp': return scroll(container, -kLineStep, 0);
      case 'ArrowRight':
      case 'ArrowLeft': {
        const forward = key === 'ArrowRight';
        // A page wider than the window scrolls; one that fits turns.
        if (container.scrollWidth > container.clientWidth) return scroll(container, 0, forward ? kLineStep : -kLineStep);
        viewer.page = Math.min(Math.max(viewer.page + (forward ? 1 : -1), 1), viewer.pagesCount);
        return;
      }
      case 'Home': viewer.page = 1; return;
      case 'End': viewer.page = viewer.pagesCount; return;
    }
  }

  window.addEventListener('message', (event) => {
    if (event.source !== page || typeof event.data?.vellix !== 'string') return;
    const message = event.data;
    const viewer = app();
    switch (message.vellix) {
      case 'key':
        if (typeof message.key === 'string') perform(message);
        break;
      case 'find':
        takeKeyboard();
        openFind();
        break;
      case 'focus':
        takeKeyboard();
        break;
      case 'goto':
        if (viewer?.pagesCount && Number.isInteger(message.number)) {
          viewer.page = Math.min(Math.max(message.number, 1), viewer.pagesCount);
        }
        break;
    }
  });

  // With the keyboard in the viewer, Ctrl+F opens its find bar.
  window.addEventListener('keydown', (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.altKey || (event.key !== 'f' && event.key !== 'F')) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    openFind();
  }, true);

  // The program opens documents by its own dialog, whose choice the window's
  // title names; the viewer's own would open one the title does not name.
  document.addEventListener('DOMContentLoaded', () => {
    const style = document.createElement('style');
    // The engine hides the find button once it has promised a find of its
    // own, which may come before or after the viewer looks; the button and
    // Ctrl+F open the viewer's find bar, so it always shows.
    style.textContent = '#openFile, #secondaryOpenFile { display: none !important; }\n' +
      '#viewFind.hidden { display: inline-block !important; }';
    document.head.append(style);
  });

  // The viewer publishes itself here as its modules run, which may be after
  // the document has loaded; its events are heard from then on.
  function listen(viewer) {
    viewer?.initializedPromise?.then(() => {
      const bus = viewer.eventBus;
      bus.on('pagesinit', () => tell({ vellix: 'opened', pages: viewer.pagesCount }));
      bus.on('pagechanging', ({ pageNumber }) => tell({ vellix: 'page', number: pageNumber }));
      bus.on('documenterror', () => tell({ vellix: 'unreadable' }));
    });
  }
  let published;
  Object.defineProperty(window, 'PDFViewerApplication', {
    configurable: true,
    enumerable: true,
    get: () => published,
    set: (value) => {
      if (published !== undefined) return;
      published = value;
      listen(value);
    },
  });
})();
