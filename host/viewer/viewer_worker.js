// Placed beside the viewer's guard in the frames of the engine's built-in PDF
// viewer. The viewer starts its worker, the largest of its modules, only as
// it opens a document, once its own modules have loaded and started; started
// here, as the frame starts, the worker loads beside them. The viewer takes a
// worker it is handed in its option `workerPort` and keeps it for the
// document, which is the frame's only one.
//
// The worker runs the document's parsing, fonts included, but no script of
// ours reaches it: the guard's options travel with each document the viewer
// opens in it (`isEvalSupported` false among them), as they would to a worker
// of the viewer's own.
(() => {
  'use strict';

  // Only the viewer's own page opens documents; any other frame of its
  // origin is given no worker.
  if (location.pathname !== '/web/viewer.html') return;

  let worker;
  try {
    worker = new Worker(new URL('/build/pdf.worker.mjs', location.origin), { type: 'module' });
  } catch {
    // The viewer starts its own, as it would without this.
    return;
  }

  // The viewer sends its worker the document as soon as it has one, and waits
  // for the answer for ever: a worker that never starts (its module failed to
  // load, say) would leave the frame blank, where the viewer's own start
  // falls back to a worker in the page. So the worker is handed over only
  // once it has said it is ready, and only if the viewer has not begun to
  // open its document by then; otherwise it goes, and the viewer starts its
  // own.
  let options = null;
  let ready = false;
  const handOver = () => {
    if (!ready || options === null) return;
    if (window.PDFViewerApplication?.pdfLoadingTask) {
      worker.terminate();
      return;
    }
    options.set('workerPort', worker);
  };
  worker.addEventListener('message', (event) => {
    if (ready || event.data?.action !== 'ready') return;
    ready = true;
    handOver();
  });
  // Only a worker that fails to start goes: one that has started is the
  // viewer's, and a later error in it is the viewer's to meet, as it would be
  // in a worker of its own.
  worker.addEventListener('error', () => {
    if (!ready) worker.terminate();
  }, { once: true });

  // The guard announces the viewer's option store as the viewer publishes it,
  // before the viewer starts.
  window.addEventListener('viewer-options', (event) => {
    if (typeof event.detail?.set !== 'function') return;
    options = event.detail;
    handOver();
  }, { once: true });
})();
