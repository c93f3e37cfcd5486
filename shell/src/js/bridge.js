// The bridge between the page and the shell. It runs in a script world of its
// own, where the shell's message handler lives; the page's world reaches it
// only through DOM events that carry text.
(() => {
  'use strict';

  const CALL = '__shell:call';
  const REPLY = '__shell:reply';
  const EVENT = '__shell:event';
  const handler = window.webkit.messageHandlers.shell;

  function reply(message) {
    document.dispatchEvent(new CustomEvent(REPLY, { detail: JSON.stringify(message) }));
  }

  // A call is its id, a line end and the request as JSON. The request goes to
  // the shell as it came, to be read there; whatever it holds, the shell
  // answers it. Without a line end there is no id that anyone waits for.
  document.addEventListener(CALL, (event) => {
    const text = String(event.detail);
    const end = text.indexOf('\n');
    if (end < 0) return;
    const id = Number(text.slice(0, end));
    if (!Number.isSafeInteger(id)) return;
    handler.postMessage(text.slice(end + 1)).then(
      (answer) => reply({ id, ...JSON.parse(answer) }),
      (error) => reply({ id, ok: false, error: String(error?.message ?? error) }));
  });

  // Called by the shell to deliver an event to the page.
  globalThis.__shellDeliver = (text) => {
    document.dispatchEvent(new CustomEvent(EVENT, { detail: text }));
  };
})();
