'use strict';

const shell = window.__SHELL__;
const appWindow = shell.currentWindow();

const emptyEl = document.getElementById('empty');
const errorEl = document.getElementById('error');
const viewerBox = document.getElementById('viewer-box');
const aboutOverlay = document.getElementById('about-overlay');

// The part after the last separator; both kinds count.
function fileName(path) {
  return path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

function showError(msg) {
  errorEl.textContent = msg;
  errorEl.style.display = 'block';
  emptyEl.style.display = 'flex';
  viewerBox.style.display = 'none';
}

async function loadPdf(path) {
  try {
    await shell.invoke('check_file', { path });
  } catch (error) {
    showError(String(error));
    return;
  }
  const url = await shell.fileUrl(path);
  viewerBox.replaceChildren();
  // A new element every time: changing an embed's source does not reliably reload it.
  const embed = document.createElement('embed');
  embed.type = 'application/pdf';
  embed.src = url;
  viewerBox.appendChild(embed);
  errorEl.style.display = 'none';
  emptyEl.style.display = 'none';
  viewerBox.style.display = 'block';
  const shown = await shell.displayName(path).catch(() => path);
  appWindow.setTitle(fileName(shown) + ' — Vellix').catch(() => {});
}

async function openDialog() {
  const path = await shell.invoke('pick_pdf');
  if (typeof path === 'string' && path !== '') loadPdf(path);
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

function toggleAbout(show) {
  aboutOverlay.classList.toggle('show', show);
}

document.getElementById('open-btn').addEventListener('click', openDialog);
fillAbout().catch(() => {});

document.getElementById('about-btn').addEventListener('click', () => toggleAbout(true));
document.getElementById('about-close').addEventListener('click', () => toggleAbout(false));
// Only the dimmed layer itself: a click on the card stays on the card.
aboutOverlay.addEventListener('click', (event) => {
  if (event.target === aboutOverlay) toggleAbout(false);
});
document.getElementById('site-link').addEventListener('click', () => {
  shell.invoke('open_site').catch(() => {});
});

window.addEventListener('keydown', (event) => {
  if (event.ctrlKey && (event.key === 'o' || event.key === 'O')) {
    event.preventDefault();
    openDialog();
  }
  if (event.key === 'F1') {
    event.preventDefault();
    toggleAbout(!aboutOverlay.classList.contains('show'));
  }
  if (event.key === 'Escape') toggleAbout(false);
});

// Only this window's drags: a file dropped on another window is that window's.
appWindow.listen('drag-drop', onDrop);
appWindow.listen('drag-enter', () => emptyEl.classList.add('drag'));
appWindow.listen('drag-leave', () => emptyEl.classList.remove('drag'));

// After the engine's process for the page died, the window shows again what
// it showed then, which may be a file opened since the window was made.
const startPath = shell.recoveredFile ?? window.__PDF_PATH__;
if (typeof startPath === 'string' && startPath !== '') {
  loadPdf(startPath);
}
