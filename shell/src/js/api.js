// The script API, placed in the page's own world before its scripts run.
// It holds no privilege: every call travels as text to the bridge, which lives
// in a world of its own that the page cannot reach, and back as a DOM event.
(() => {
  'use strict';

  const CALL = '__shell:call';
  const REPLY = '__shell:reply';
  const EVENT = '__shell:event';

  // The path whose file URL the page had last asked for when the engine's
  // process for it died, so that the page shows that file again; null on
  // every other load. The shell places it just ahead of this script.
  const recoveredFile = typeof window.__shellRecoveredFile === 'string' ? window.__shellRecoveredFile : null;
  delete window.__shellRecoveredFile;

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

  // `own` tells an event raised for this page's window; a handler that
  // listens to its own window only hears those.
  document.addEventListener(EVENT, (event) => {
    const { name, payload, own } = JSON.parse(event.detail);
    for (const entry of listeners.get(name)?.values() ?? []) {
      if (entry.ownWindow && !own) continue;
      try {
        entry.handler({ event: name, payload });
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

  // Resolves with the URL of the local file at `path`, from which the page
  // may then load it: that file only, until it asks for another.
  function fileUrl(path) {
    return invoke('shell:path.file_url', { path: String(path) });
  }

  // Resolves with a URL from which an embed starts the document viewer ahead
  // of the next file this page is given the URL of, which it then shows; a
  // newer one lets the last go. Rejects where the viewer cannot start ahead.
  function nextFileUrl() {
    return invoke('shell:path.next_file_url');
  }

  // Resolves with the path as the user knows it. A path whose name is not
  // UTF-8 travels as a file: URI that keeps its bytes; the shell shows it as
  // the system does. Any other path is shown as it is.
  function displayName(path) {
    const text = String(path);
    if (!text.startsWith('file://')) return Promise.resolve(text);
    return invoke('shell:path.display_name', { path: text });
  }

  let nextListener = 1;

  // Listens to `name` wherever it is raised, or with `ownWindow` only when it
  // is raised for the page's own window. Resolves with a function that ends
  // the subscription.
  async function subscribe(name, handler, ownWindow) {
    const args = ownWindow ? { event: name, own_window: true } : { event: name };
    const id = nextListener++;
    // In place before the shell is asked: it may raise the event as soon as it
    // has subscribed, before its answer is back.
    if (!listeners.has(name)) listeners.set(name, new Map());
    listeners.get(name).set(id, { handler, ownWindow });
    const forget = () => {
      const entries = listeners.get(name);
      if (!entries?.delete(id)) return false;
      if (entries.size === 0) listeners.delete(name);
      return ![...entries.values()].some((entry) => entry.ownWindow === ownWindow);
    };
    try {
      await invoke('shell:event.listen', args);
    } catch (error) {
      forget();
      throw error;
    }
    return async () => {
      if (forget()) await invoke('shell:event.unlisten', args);
    };
  }

  const listen = (name, handler) => subscribe(name, handler, false);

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
    // The events of this window only, such as its drag events.
    listen: (name, handler) => subscribe(name, handler, true),
  });

  Object.defineProperty(window, '__SHELL__', {
    value: Object.freeze({
      invoke,
      fileUrl,
      nextFileUrl,
      displayName,
      recoveredFile,
      listen,
      emit,
      currentWindow: () => currentWindow,
      packageInfo: () => invoke('shell:app.package_info'),
      createWindow: (options) => invoke('shell:window.create', options),
    }),
    enumerable: false,
  });
})();
