'use strict';

const shell = window.__SHELL__;
const appWindow = shell.currentWindow();

const emptyEl = document.getElementById('empty');
const errorEl = document.getElementById('error');
const viewerBox = document.getElementById('viewer-box');
const aboutOverlay = document.getElementById('about-overlay');
const openButton = document.getElementById('open-btn');
const aboutButton = document.getElementById('about-btn');
const focusStart = document.querySelector('.focus-wrap.start');
const focusEnd = document.querySelector('.focus-wrap.end');
const cardControls = [document.getElementById('site-link'), document.getElementById('about-close')];

// The document on show, the page of it the user is on, and the page to go
// to once it is laid out, when it is the same file shown anew.
let shown = null;

// The part after the last separator; both kinds count.
function fileName(path) {
  return path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

function showingDocument() {
  return viewerBox.style.display === 'grid';
}

function showError(msg) {
  // Nothing is prepared in a box that is not laid out.
  letPreparedGo();
  errorEl.textContent = msg;
  errorEl.style.display = 'block';
  emptyEl.style.display = 'flex';
  viewerBox.style.display = 'none';
  focusStart.tabIndex = -1;
}

// The viewer box's embeds in the order they were put in, which is the order
// of the page's frames, wherever each lies in the box.
const embeds = [];

function addEmbed(url, beneath) {
  const embed = document.createElement('embed');
  embed.type = 'application/pdf';
  embed.src = url;
  if (beneath) viewerBox.prepend(embed);
  else viewerBox.append(embed);
  embeds.push(embed);
  return embed;
}

function removeEmbeds(going) {
  for (const embed of going) {
    const at = embeds.indexOf(embed);
    if (at < 0) continue;
    embed.remove();
    embeds.splice(at, 1);
  }
}

// The engine's viewer in an embed's frame.
function frameOf(embed) {
  const at = embeds.indexOf(embed);
  return at < 0 ? null : window.frames[at]?.frames[0] ?? null;
}

// A viewer started beneath the shown document on a gesture that may bring the
// next one, so that it is handed a viewer that has already started: a promise
// of its embed, or of null where none could start. It is never restyled,
// which would load it again.
let prepared = null;

function prepare() {
  if (prepared !== null || !showingDocument()) return;
  prepared = shell.nextFileUrl().then((url) => addEmbed(url, true), () => null);
}

function takePrepared() {
  const taken = prepared ?? Promise.resolve(null);
  prepared = null;
  return taken;
}

// The gesture came to nothing.
function letPreparedGo() {
  takePrepared().then((embed) => embed && removeEmbeds([embed]));
}

async function loadPdf(path, page = null) {
  const ready = takePrepared();
  try {
    await shell.invoke('check_file', { path });
  } catch (error) {
    ready.then((embed) => embed && removeEmbeds([embed]));
    showError(String(error));
    return;
  }
  const started = await ready;
  const url = await shell.fileUrl(path);
  // Let go meanwhile, by a load that came between or by its own guard.
  const embed = embeds.includes(started) ? started : null;
  // A new element every time: changing an embed's source does not reliably
  // reload it. The one shown goes at once: a viewer that draws while covered
  // is not drawn again as it scrolls once uncovered.
  removeEmbeds(embeds.filter((other) => other !== embed));
  shown = { path, page: 1, restore: page, embed: embed ?? addEmbed(url, false) };
  errorEl.style.display = 'none';
  emptyEl.style.display = 'none';
  viewerBox.style.display = 'grid';
  focusStart.tabIndex = 0;
  const name = await shell.displayName(path).catch(() => path);
  appWindow.setTitle(fileName(name) + ' — Vellix').catch(() => {});
}

async function openDialog() {
  prepare();
  const path = await shell.invoke('pick_pdf').catch(() => null);
  if (typeof path === 'string' && path !== '') loadPdf(path);
  else letPreparedGo();
}

// A window made ahead of a later launch, whose viewer has started: the
// launch's initialization script has named its document, if it has one.
function onTaken() {
  const path = window.__PDF_PATH__;
  if (typeof path === 'string' && path !== '') return loadPdf(path);
  letPreparedGo();
  viewerBox.style.display = 'none';
  emptyEl.style.display = 'flex';
}

// The first path whose name ends in .pdf, in any letter case.
function firstPdf(paths) {
  return paths.find((path) => typeof path === 'string' && path.toLowerCase().endsWith('.pdf'));
}

function onDrop(event) {
  const paths = Array.isArray(event.payload?.paths) ? event.payload.paths : [];
  const path = firstPdf(paths);
  emptyEl.classList.remove('drag');
  if (path !== undefined) loadPdf(path);
  else letPreparedGo();
}

// The file on show changed on disk: shown as it is now, on the same page, by
// the viewer started as the change began. A file that is gone leaves its last
// view.
function onFileChanged(event) {
  if (event.payload?.gone || shown === null || !showingDocument()) return letPreparedGo();
  loadPdf(shown.path, shown.page);
}

// The engine's viewer of the shown document, in a frame of the embed's own.
function viewerFrame() {
  return showingDocument() && shown !== null ? frameOf(shown.embed) : null;
}

function tellViewer(message) {
  viewerFrame()?.postMessage(message, '*');
}

// What the viewer tells of its document. Its frames are another origin's,
// which a document's own script could speak for, so nothing told is taken
// for more than a page number, the fact that it could not be opened, or that
// its guard failed, which shows nothing more.
function onViewerMessage(event) {
  const from = event.source === null ? undefined : embeds.find((embed) => frameOf(embed) === event.source);
  const { vellix, number } = event.data ?? {};
  // A viewer started ahead whose guard failed is let go before it is given
  // anything.
  if (from !== undefined && from !== shown?.embed && vellix === 'unguarded') removeEmbeds([from]);
  if (event.source === null || event.source !== viewerFrame() || shown === null) return;
  if (vellix === 'page' && Number.isInteger(number)) shown.page = number;
  if (vellix === 'opened' && shown.restore !== null) {
    tellViewer({ vellix: 'goto', number: shown.restore });
    shown.restore = null;
  }
  if (vellix === 'unreadable') shell.invoke('describe_unreadable').then(showError, () => {});
  // The viewer's guard could not hold it: it is let go, and says nothing more.
  if (vellix === 'unguarded') {
    removeEmbeds([...embeds]);
    shell.invoke('describe_unguarded').then(showError, () => {});
  }
}

// The keys the viewer of a shown document takes while the page has the
// keyboard; the viewer takes the keyboard with the first of them.
function forViewer(event) {
  if (event.altKey || event.metaKey) return false;
  if (event.ctrlKey) return ['f', 'F', '+', '=', '-', '0'].includes(event.key);
  const keys = ['PageDown', 'PageUp', 'ArrowDown', 'ArrowUp', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'Enter'];
  return event.key.length === 1 || keys.includes(event.key);
}

function nothingFocused() {
  const active = document.activeElement;
  return active === null || active === document.body || active.tagName === 'EMBED';
}

// The version and the site are the configuration's, written once there.
async function fillAbout() {
  const { version, homepage } = await shell.packageInfo();
  document.querySelector('#about-card .version').textContent = version;
  let site = homepage;
  try {
    site = new URL(homepage).hostname;
  } catch {
    // Not an address: shown as it is written.
  }
  document.getElementById('site-link').textContent = site;
}

function aboutOpen() {
  return aboutOverlay.classList.contains('show');
}

// The card has the keyboard while it is open, and gives it back as it closes.
function toggleAbout(show) {
  const was = aboutOpen();
  aboutOverlay.classList.toggle('show', show);
  if (show && !was) cardControls[1].focus();
  if (!show && was) {
    document.activeElement?.blur();
    tellViewer({ vellix: 'focus' });
  }
}

// Tab goes round the card's controls while it is open.
function cycleCard(event) {
  const at = cardControls.indexOf(document.activeElement);
  const next = (at + (event.shiftKey ? cardControls.length - 1 : 1)) % cardControls.length;
  event.preventDefault();
  cardControls[at < 0 ? 0 : next].focus();
}

openButton.addEventListener('click', openDialog);
fillAbout().catch(() => {});

aboutButton.addEventListener('click', () => toggleAbout(true));
document.getElementById('about-close').addEventListener('click', () => toggleAbout(false));
// Only the dimmed layer itself: a click on the card stays on the card.
aboutOverlay.addEventListener('click', (event) => {
  if (event.target === aboutOverlay) toggleAbout(false);
});
function openSite() {
  shell.invoke('open_site').catch(() => {});
}
cardControls[0].addEventListener('click', openSite);
cardControls[0].addEventListener('keydown', (event) => {
  if (event.key === 'Enter' || event.key === ' ') {
    event.preventDefault();
    openSite();
  }
});

// Tab goes round the page's controls: past the last to the first, the
// viewer's when a document shows, and from before the first to the last.
focusEnd.addEventListener('focus', () => {
  if (showingDocument()) {
    focusEnd.blur();
    tellViewer({ vellix: 'focus' });
  } else {
    openButton.focus();
  }
});
focusStart.addEventListener('focus', () => aboutButton.focus());
openButton.addEventListener('keydown', (event) => {
  if (event.key === 'Tab' && event.shiftKey) {
    event.preventDefault();
    aboutButton.focus();
  }
});

window.addEventListener('keydown', (event) => {
  if (event.ctrlKey && (event.key === 'o' || event.key === 'O')) {
    event.preventDefault();
    openDialog();
  }
  if (event.key === 'F1') {
    event.preventDefault();
    toggleAbout(!aboutOpen());
  }
  if (event.key === 'Escape') toggleAbout(false);
  if (aboutOpen()) {
    if (event.key === 'Tab') cycleCard(event);
    return;
  }
  if (viewerFrame() !== null && nothingFocused() && forViewer(event)) {
    event.preventDefault();
    const { key, ctrlKey: ctrl, shiftKey: shift, altKey: alt } = event;
    tellViewer({ vellix: 'key', key, ctrl, shift, alt });
  }
});
window.addEventListener('message', onViewerMessage);

// The keys the window takes wherever the keyboard is, the viewer included.
appWindow.listen('shortcut', ({ payload }) => {
  if (payload?.name === 'open') openDialog();
  if (payload?.name === 'about') toggleAbout(!aboutOpen());
});
// Only this window's drags: a file dropped on another window is that window's.
appWindow.listen('drag-drop', onDrop);
appWindow.listen('drag-enter', () => {
  emptyEl.classList.add('drag');
  prepare();
});
appWindow.listen('drag-leave', () => {
  emptyEl.classList.remove('drag');
  letPreparedGo();
});
appWindow.listen('file-changing', prepare);
appWindow.listen('file-changed', onFileChanged);
appWindow.listen('window-taken', onTaken);

// After the engine's process for the page died, the window shows again what
// it showed then, which may be a file opened since the window was made.
const startPath = shell.recoveredFile ?? window.__PDF_PATH__;
if (typeof startPath === 'string' && startPath !== '') {
  loadPdf(startPath);
} else if (window.__MADE_AHEAD__ === true) {
  // What shows as the launch takes the window: the viewer starting.
  emptyEl.style.display = 'none';
  viewerBox.style.display = 'grid';
  prepare();
}
