// The script API, placed in the page's own world before its scripts run.
// It holds no privilege: every call travels as text to the bridge, which lives
// in a world of its own that the page cannot reach, and back as a DOM event.
(() => {
  'use strict';

  const CALL = '__shell:call';
  const REPLY = '__shell:reply';
  const EVENT = '__shell:event';

  const pending = new Map();
  const listeners = new Map();
  let nextId = 1;

  document.addEventListener(REPLY, (event) => {
    const reply = JSON.parse(event.detail);
    const call = pending.get(reply.id);
    if (!call) return;
    pending.delete(reply.id);
    if (reply.ok) call.resolve(reply.value);
    else call.reject(reply.error);
  });

  document.addEventListener(EVENT, (event) => {
    const { name, payload } = JSON.parse(event.detail);
    for (const handler of listeners.get(name)?.values() ?? []) {
      try {
        handler({ event: name, payload });
      } catch (error) {
        console.error(error);
      }
    }
  });

  // Resolves with the command's JSON value; rejects with its error text.
  function invoke(command, args = {}) {
    return new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, { resolve, reject });
      // The id comes first, apart from the request, so that the bridge can
      // answer even a request that it cannot read.
      const detail = id + '\n' + JSON.stringify({ command: String(command), args });
      document.dispatchEvent(new CustomEvent(CALL, { detail }));
    });
  }

  // The whole path travels as one percent-encoded component.
  function fileUrl(path) {
    return 'app-file://localhost/' + encodeURIComponent(path);
  }

  let nextListener = 1;

  // Resolves with a function that ends the subscription.
  async function listen(name, handler) {
    await invoke('shell:event.listen', { event: name });
    const id = nextListener++;
    if (!listeners.has(name)) listeners.set(name, new Map());
    listeners.get(name).set(id, handler);
    return async () => {
      const handlers = listeners.get(name);
      handlers?.delete(id);
      if (handlers && handlers.size === 0) {
        listeners.delete(name);
        await invoke('shell:event.unlisten', { event: name });
      }
    };
  }

  function emit(name, payload = null) {
    return invoke('shell:event.emit', { event: name, payload });
  }

  // Operations on the window that hosts the page.
  const currentWindow = Object.freeze({
    label: () => invoke('shell:window.label'),
    title: () => invoke('shell:window.title'),
    innerSize: () => invoke('shell:window.inner_size'),
    isVisible: () => invoke('shell:window.is_visible'),
    isMaximized: () => invoke('shell:window.is_maximized'),
    toggleMaximize: () => invoke('shell:window.toggle_maximize'),
    setTitle: (title) => invoke('shell:window.set_title', { title: String(title) }),
    setFocus: () => invoke('shell:window.set_focus'),
    show: () => invoke('shell:window.show'),
    hide: () => invoke('shell:window.hide'),
    setSize: (width, height) => invoke('shell:window.set_size', { width, height }),
    setPosition: (x, y) => invoke('shell:window.set_position', { x, y }),
    minimize: () => invoke('shell:window.minimize'),
    close: () => invoke('shell:window.close'),
    listen,
  });

  Object.defineProperty(window, '__SHELL__', {
    value: Object.freeze({
      invoke,
      fileUrl,
      listen,
      emit,
      currentWindow: () => currentWindow,
      packageInfo: () => invoke('shell:app.package_info'),
      createWindow: (options) => invoke('shell:window.create', options),
    }),
    enumerable: false,
  });
})();
