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

  document.addEventListener(CALL, (event) => {
    let id;
    let request;
    try {
      ({ id, ...request } = JSON.parse(String(event.detail)));
    } catch {
      return;
    }
    handler.postMessage(JSON.stringify(request)).then(
      (answer) => reply({ id, ...JSON.parse(answer) }),
      (error) => reply({ id, ok: false, error: String(error?.message ?? error) }));
  });

  // Called by the shell to deliver an event to the page.
  globalThis.__shellDeliver = (text) => {
    document.dispatchEvent(new CustomEvent(EVENT, { detail: text }));
  };
})();
