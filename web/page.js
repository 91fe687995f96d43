// The page around the intro: loads the data files into the program's file system,
// starts it, and gives it the screen, the keys and the sound. `?keys=...` answers the
// sound dialog as typed keys; `?exact` runs on the capture's clock (every retrace
// shown, none skipped, the music counted in retraces) instead of the wall clock and
// the sound heard; `?record` keeps the hashes of every frame shown.
import createEmberfog from './emberfog.js';
import { AudioOutput } from './audio-output.js';
import { CrtSwitch } from './crt-switch.js';
import { consoleCharacter, setOneBytes } from './scan-codes.js';
import { TextScreen } from './text-screen.js';

const kDataFiles = ['emberfog.dat', 'emberfog.s3m'];
const kTextMode = 0x03;
const kGraphicsMode = 0x13;

const params = new URLSearchParams(location.search);
const scriptedKeys = params.get('keys');
const recording = params.has('record');
const exactClock = params.has('exact');

const stage = document.getElementById('stage');
const screenCanvas = document.getElementById('screen');
const textCanvas = document.getElementById('text');
const againButton = document.getElementById('again');
const fullscreenButton = document.getElementById('fullscreen');
const answerKeys = document.getElementById('answers');
const statusLine = document.getElementById('status');
const screenContext = screenCanvas.getContext('2d');
let screenImage = screenContext.createImageData(320, 200);
const crtSwitch = new CrtSwitch(screenCanvas, fullscreenButton);

let textScreen = null;
let videoMode = kTextMode;
let graphicsShown = false;
// A touch screen has no keys for the dialog: it gets buttons that type them.
let touchScreen = navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches;
let running = false;
let consoleKeys = [];
let scanCodes = [];
// Why a data file is missing, by its name, as the page's fetch of it ended.
let fetchFailures = new Map();
const audio = new AudioOutput();

// What the page shows of itself, for a test or an embedding page. With ?record,
// `frames` holds [retrace, screen hash, colour table hash, page time] of each image
// shown, the hashes as the capture tool's.
const state = {
  runs: 0, ended: null, exitCode: null, presents: 0, framesShown: 0, frames: [], lastRetrace: -1,
  audio: audio.stats,
  text: () => textScreen.lines(),
  videoMode: () => videoMode,
  audioState: () => (audio.context === null ? 'closed' : audio.context.state),
};
window.emberfog = state;

function showMode(mode) {
  videoMode = mode;
  if (mode === kGraphicsMode) graphicsShown = true;
  screenCanvas.hidden = mode !== kGraphicsMode;
  textCanvas.hidden = mode === kGraphicsMode;
  if (mode === kTextMode) textScreen.clear();
  showAnswerKeys();
}

// The answer buttons stand while the dialog may ask: in text mode, before the graphics.
function showAnswerKeys() {
  answerKeys.hidden = !(touchScreen && running && videoMode === kTextMode && !graphicsShown);
}

const page = {
  present(rgba, width, height, retrace, screenHash, dacHash) {
    if (screenImage.width !== width || screenImage.height !== height) {
      [screenCanvas.width, screenCanvas.height] = [width, height];
      screenImage = screenContext.createImageData(width, height);
    }
    screenImage.data.set(rgba);
    screenContext.putImageData(screenImage, 0, 0);
    // A retrace's image may come twice: as the retrace begins, and once drawn.
    state.presents += 1;
    if (retrace !== state.lastRetrace) state.framesShown += 1;
    state.lastRetrace = retrace;
    if (recording) state.frames.push([retrace, screenHash, dacHash, performance.now()]);
  },
  setVideoMode: showMode,
  writeText(bytes) { textScreen.write(bytes); },
  dataFolderAddress() { return new URL('.', document.baseURI).href; },
  fetchFailure(name) { return fetchFailures.get(name) ?? ''; },
  takeConsoleKey() { return consoleKeys.length > 0 ? consoleKeys.shift() : -1; },
  takeScanCode() { return scanCodes.length > 0 ? scanCodes.shift() : -1; },
  ended(code) {
    running = false;
    showAnswerKeys();
    state.ended = true;
    state.exitCode = code;
    againButton.hidden = false;
    againButton.focus();
  },
  crtSize: () => crtSwitch.size(),
  audio,
  exactClock,
};

function say(text) { statusLine.textContent = text; }

// The file's bytes, or null with the reason noted for the program's line.
async function fetchFile(name) {
  try {
    const response = await fetch(name, { cache: 'no-cache' });
    if (response.ok) return new Uint8Array(await response.arrayBuffer());
    fetchFailures.set(name, `${response.status} ${response.statusText}`.trim());
  } catch (error) {
    fetchFailures.set(name, `could not be fetched (${error.message})`);
  }
  return null;
}

// A missing file stays missing: the program says so as on the PC.
async function start() {
  againButton.hidden = true;
  fetchFailures = new Map();
  state.ended = false;
  state.exitCode = null;
  state.runs += 1;
  state.frames = [];
  state.lastRetrace = -1;
  graphicsShown = false;
  showMode(kTextMode);
  consoleKeys = scriptedKeys === null ? [] : Array.from(scriptedKeys, (c) => c.charCodeAt(0) & 0xff);
  scanCodes = [];
  // Answers given in advance, or a page used before: the sound may start unasked, and
  // the program starts once it can, so that the music is not held back by the output.
  if (scriptedKeys !== null || navigator.userActivation?.hasBeenActive) audio.prepare();
  const [files] = await Promise.all([Promise.all(kDataFiles.map(fetchFile)), audio.whenPrepared()]);
  const program = await createEmberfog({
    page,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
  });
  kDataFiles.forEach((name, i) => {
    if (files[i] !== null) program.FS.writeFile(name, files[i]);
  });
  running = true;
  showAnswerKeys();
  try {
    program.callMain([]);
  } catch (error) {
    if (!isExit(error)) throw error;
  }
}

// The program's end unwinds its stack as an exception; it is no failure.
function isExit(error) {
  return error === 'unwind' || (error && error.name === 'ExitStatus');
}

window.addEventListener('unhandledrejection', (event) => {
  if (isExit(event.reason)) event.preventDefault();
});
window.addEventListener('error', (event) => {
  if (isExit(event.error)) event.preventDefault();
});

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else stage.requestFullscreen().catch(() => {});
}

// Any key, click or tap lets the browser start the sound: the first readies the output.
// (A tap counts as it ends, a click as it begins.)
function userGesture() {
  audio.prepare();
  if (audio.context !== null && audio.context.state === 'suspended') audio.context.resume();
}

// Keys the browser keeps: with Ctrl, Alt or Meta (but AltGr, which types characters),
// and the function keys (F5 reloads, F12 opens the developer tools...).
function browserShortcut(event) {
  if (event.getModifierState('AltGraph')) return false;
  return event.ctrlKey || event.altKey || event.metaKey || /^F[0-9]+$/.test(event.code);
}

document.addEventListener('keydown', (event) => {
  userGesture();
  if (event.code === 'F11' || (event.altKey && event.code === 'Enter')) {
    event.preventDefault();
    if (!event.repeat) toggleFullscreen();
    return;
  }
  if (!running || event.target === againButton) return;
  if (videoMode === kGraphicsMode) {
    // The keyboard controller sees every key; the intro acts on Escape alone.
    scanCodes.push(...setOneBytes(event.code, true));
    if (event.code === 'Escape') event.preventDefault();
    return;
  }
  if (event.repeat || browserShortcut(event)) return;
  const character = consoleCharacter(event);
  if (character !== null) {
    consoleKeys.push(character);
  } else {
    const bytes = setOneBytes(event.code, true);
    if (bytes.length === 0 || event.key === 'Shift') return;
    consoleKeys.push(0, bytes[bytes.length - 1]);
  }
  event.preventDefault();
});
document.addEventListener('keyup', (event) => {
  if (running && videoMode === kGraphicsMode) scanCodes.push(...setOneBytes(event.code, false));
});
document.addEventListener('pointerdown', userGesture);
document.addEventListener('pointerup', (event) => {
  if (event.pointerType === 'mouse') return;
  if (!touchScreen) {
    touchScreen = true;
    showAnswerKeys();
  }
  userGesture();
});
// The answer buttons type their key, as the keyboard would.
answerKeys.addEventListener('click', (event) => {
  const key = event.target.closest('button')?.dataset.key;
  if (key === undefined || !running || videoMode !== kTextMode) return;
  userGesture();
  consoleKeys.push(Number(key));
});
// The button gives its focus back: Enter or Space in the graphics would press it again.
fullscreenButton.addEventListener('click', () => {
  fullscreenButton.blur();
  toggleFullscreen();
});
againButton.addEventListener('click', () => start());

function draw(now) {
  textScreen.draw(now);
  const suspended = running && audio.context !== null && audio.context.state === 'suspended';
  say(suspended ? 'Press a key, click or tap to start the sound.' : '');
  requestAnimationFrame(draw);
}

(async () => {
  const font = await fetchFile('font.bin');
  textScreen = new TextScreen(textCanvas, font ?? new Uint8Array());
  requestAnimationFrame(draw);
  await start();
})();
