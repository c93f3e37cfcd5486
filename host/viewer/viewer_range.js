// Placed beside the viewer's guard in the frames of the engine's built-in PDF
// viewer, when the viewer is of a version whose interface this was written
// for. The engine reads a whole document before its viewer draws anything;
// instead, the file scheme answers the embedded document's own load with a
// stub that names the file and its size, and this takes the engine's hand-over
// of that stub and opens the file through ranges, so that page 1 needs a few
// reads and the rest of the file is read only when it is needed. Should that
// fail, it reads the whole file and hands it over as the engine would have.
(() => {
  'use strict';

  // What the file scheme sends in place of the file: its size, its URL, and
  // whether the tests' own program wants the take-over to fail.
  const kStub = /^%PDF-1\.7\n% range-feed (\d+) (\S+)( broken)?\n/;
  // Small: before it opens a document the viewer reads the page dictionaries
  // on the way to its last page one after another (a big document's last
  // pages lie near its end, each beside its images), and each read is a
  // chunk.
  const kChunkSize = 65536;
  // A document whose pages are found only by reading every page before the
  // last, as the viewer does for a flat page tree with each page's objects
  // spread through the file, would be read a range at a time, which is far
  // slower than reading it whole. So many reads before it opens tell one.
  const kReadsBeforeOpening = 48;
  const kParts = 8;

  let feeding = false;
  let kept = false;

  function bytesOf(data) {
    if (data instanceof ArrayBuffer) return new Uint8Array(data);
    if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
    return null;
  }

  function stubOf(data) {
    const bytes = bytesOf(data);
    if (bytes === null || bytes.length > 4096) return null;
    const found = kStub.exec(String.fromCharCode(...bytes));
    return found && { size: Number(found[1]), url: found[2], broken: found[3] !== undefined };
  }

  // As the engine hands a document over: the viewer's own handler opens it.
  function handOver(buffer) {
    window.postMessage({ message: 'open-pdf', data: buffer }, '*', [buffer]);
  }

  // The whole file, in parts read side by side, which the engine delivers
  // faster than one after another.
  async function readWhole(url, size) {
    const whole = new Uint8Array(size);
    const part = Math.max(kChunkSize, Math.ceil(size / kParts));
    const reads = [];
    for (let begin = 0; begin < size; begin += part) {
      const end = Math.min(size, begin + part);
      reads.push(readRange(url, begin, end).then((bytes) => {
        if (bytes.length !== end - begin) throw new Error('the file changed');
        whole.set(bytes, begin);
      }));
    }
    await Promise.all(reads);
    return whole.buffer;
  }

  async function openWhole(url, size) {
    let whole;
    try {
      whole = await readWhole(url, size);
    } catch {
      const response = await fetch(url);
      // A file that cannot be read is handed over empty, for the viewer to
      // say it is no document.
      whole = response.ok ? await response.arrayBuffer() : new ArrayBuffer(0);
    }
    handOver(whole);
  }

  async function readRange(url, begin, end) {
    const response = await fetch(url, { headers: { Range: `bytes=${begin}-${end - 1}` } });
    if (response.status !== 206) throw new Error(`bytes ${begin}-${end - 1}: ${response.status}`);
    return new Uint8Array(await response.arrayBuffer());
  }

  // What the viewer would otherwise wait for the whole file to do.
  function keepWhatTheViewerDoes(app) {
    if (kept) return;
    kept = true;
    // A copy is gathered from the ranges when it is saved.
    app._ensureDownloadComplete = function () {
      if (!this.pdfDocument) throw new Error('no document');
    };
    // A print lays out every page, whose sizes are read only when needed.
    const print = app.triggerPrinting;
    app.triggerPrinting = function () {
      const viewer = this.pdfViewer;
      const pending = [];
      for (let index = 0; index < viewer.pagesCount; ++index) {
        const view = viewer.getPageView(index);
        if (!view || view.pdfPage) continue;
        pending.push(this.pdfDocument.getPage(index + 1).then((page) => {
          if (!view.pdfPage) view.setPdfPage(page);
          this.pdfLinkService.cachePageRef(index + 1, page.ref);
        }));
      }
      Promise.all(pending).then(() => print.call(this), (error) => console.error(error));
    };
  }

  // The viewer's first reads, the file's first and last chunks (its header,
  // and where the end of a PDF says its objects are), made while the viewer
  // starts; each is handed over once, when the viewer asks for it.
  function readFirstChunks(url, size) {
    const early = new Map();
    const lastChunk = Math.max(0, Math.floor((size - 1) / kChunkSize) * kChunkSize);
    for (const begin of new Set([0, lastChunk])) {
      const end = Math.min(size, begin + kChunkSize);
      const read = readRange(url, begin, end);
      read.catch(() => {});
      early.set(`${begin}-${end}`, read);
    }
    return (begin, end) => {
      const read = early.get(`${begin}-${end}`) ?? readRange(url, begin, end);
      early.delete(`${begin}-${end}`);
      return read;
    };
  }

  async function openByRanges({ size, url, broken }) {
    const app = window.PDFViewerApplication;
    const read = readFirstChunks(url, size);
    await app.initializedPromise;
    if (broken) throw new Error('the take-over fails, as the tests asked');
    const { PDFDataRangeTransport } = globalThis.pdfjsLib;
    let failed = false;
    let opened = false;
    let reads = 0;
    const readWhole = () => {
      if (failed) return;
      failed = true;
      openWhole(url, size);
    };
    const transport = new (class extends PDFDataRangeTransport {
      requestDataRange(begin, end) {
        if (failed) return;
        if (!opened && ++reads > kReadsBeforeOpening) return readWhole();
        read(begin, end).then((bytes) => failed || this.onDataRange(begin, bytes), readWhole);
      }
    })(size, null);
    keepWhatTheViewerDoes(app);
    feeding = true;
    // Read only what is shown: the least memory, and page 1 soonest.
    app.open({ range: transport, disableAutoFetch: true, rangeChunkSize: kChunkSize }).then(() => {
      opened = true;
    });
  }

  // Ahead of the engine's own handler, which would open the stub.
  window.addEventListener('message', (event) => {
    const stub = event.data?.message === 'open-pdf' ? stubOf(event.data.data) : null;
    if (stub === null) return;
    event.stopImmediatePropagation();
    openByRanges(stub).catch(() => openWhole(stub.url, stub.size));
  }, true);

  // Ctrl+P prints at once, ahead of the viewer's handler, which would find
  // the pages not laid out.
  window.addEventListener('keydown', (event) => {
    if (!feeding || event.keyCode !== 80 || !(event.ctrlKey || event.metaKey) || event.altKey) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    window.PDFViewerApplication.triggerPrinting();
  }, true);
})();
