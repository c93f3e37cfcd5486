// Placed beside the viewer's guard in the frames of the engine's built-in PDF
// viewer. As it opens a document the viewer makes a thumbnail's view for
// every page in one go, before it draws page 1, though only its sidebar
// shows them: for a thousand pages that holds page 1 up by a third of a
// second, and a hundred thousand keep the frame's thread busy for seconds
// more. So the thumbnails are made as the sidebar first opens, and are then
// given what the viewer told them meanwhile.
(() => {
  'use strict';

  if (location.pathname !== '/web/viewer.html') return;

  function holdThumbnails(app) {
    const thumbnails = app.pdfThumbnailViewer;
    const setDocument = thumbnails?.setDocument;
    const setPageLabels = thumbnails?.setPageLabels;
    if (typeof setDocument !== 'function' || typeof setPageLabels !== 'function') return;

    let waiting = null;
    let labels;
    thumbnails.setDocument = function (pdfDocument) {
      waiting = pdfDocument ?? null;
      labels = undefined;
      if (waiting === null) setDocument.call(this, null);
    };
    thumbnails.setPageLabels = function (given) {
      if (waiting === null) setPageLabels.call(this, given);
      else labels = given;
    };

    function make() {
      if (waiting === null) return;
      const pdfDocument = waiting;
      const given = labels;
      waiting = null;
      setDocument.call(thumbnails, pdfDocument);
      // The page's promise the viewer waits on to make them: this comes after.
      pdfDocument.getPage(1).then(() => {
        if (thumbnails.pdfDocument !== pdfDocument) return;
        if (given !== undefined) setPageLabels.call(thumbnails, given);
        const rotation = app.pdfViewer?.pagesRotation;
        if (rotation) thumbnails.pagesRotation = rotation;
        if (!app.pdfSidebar?.isOpen) return;
        app.pdfSidebar.onUpdateThumbnails?.();
        app.forceRendering?.();
      }, () => {});
    }

    app.eventBus.on('sidebarviewchanged', () => {
      if (app.pdfSidebar?.isOpen) make();
    });
  }

  // Raised by the viewer just before it starts, once it is published.
  document.addEventListener('webviewerloaded', () => {
    const app = window.PDFViewerApplication;
    app?.initializedPromise?.then(() => holdThumbnails(app));
  }, { capture: true, once: true });
})();
