// The page around the intro: fetches the module and the data files behind the start
// card, puts the files in the program's file system, starts it at Play, and gives it
// the screen, the keys (while it has the focus) and the sound. `?keys=...` answers the
// sound dialog as typed keys and starts without the card; `?exact` runs on the
// capture's clock (every retrace shown, none skipped, the music counted in retraces)
// instead of the wall clock and the sound heard; `?record` keeps the hashes of every
// frame shown.
import createEmberfog from './emberfog.js';
import { AudioOutput } from './audio-output.js';
import { Controls } from './controls.js';
import { CrtSwitch } from './crt-switch.js';
import { Download, fetchInto, fetchFailureLine } from './downloads.js';
import { FrameClock } from './frame-clock.js';
import { consoleCharacter, setOneBytes } from './scan-codes.js';
import { StartCard } from './start-card.js';
import { TextScreen } from './text-screen.js';

const kModuleFile = 'emberfog.wasm';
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
const answerKeys = document.getElementById('answers');
const statusLine = document.getElementById('status');
const screenContext = screenCanvas.getContext('2d');
let screenImage = screenContext.createImageData(320, 200);
const crtSwitch = new CrtSwitch(screenCanvas, document.getElementById('fullscreen'), stage);

let textScreen = null;
let videoMode = kTextMode;
let graphicsShown = false;
// A touch screen has no keys for the dialog: it gets buttons that type them.
let touchScreen = navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches;
let running = false;
let consoleKeys = [];
let scanCodes = [];
// The module and the data files, fetched once for every run.
const downloads = [kModuleFile, ...kDataFiles].map((name) => new Download(name));
const audio = new AudioOutput();
const controls = new Controls(audio, stage);
const frameClock = new FrameClock();
// A picture that came while the tab was hidden, drawn when it is shown again.
let pictureWaiting = false;
// Why nothing can run (the module could not be fetched), for the status line.
let pageFailure = '';

// What the page shows of itself, for a test or an embedding page. With ?record,
// `frames` holds [retrace, screen hash, colour table hash, page time, taken as a retrace
// wait began, picture hash] of each image shown, the first two hashes as the capture
// tool's, the last over its RGB bytes (FNV-1a, as sync-screen takes it off the screen);
// `heard` holds the kit's answers, [page time, module frame heard, position, row, page
// time answered for];
// `graphicsAt` is the page time at which the graphics' retrace clock began.
// `drawn` counts the images put on the canvas.
const state = {
  runs: 0, ended: null, exitCode: null, presents: 0, framesShown: 0, drawn: 0, lastRetrace: -1,
  frames: [], heard: [], graphicsAt: null,
  audio: audio.stats,
  downloads,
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
  present(rgba, width, height, retrace, screenHash, dacHash, asWaitBegins) {
    if (screenImage.width !== width || screenImage.height !== height) {
      [screenCanvas.width, screenCanvas.height] = [width, height];
      screenImage = screenContext.createImageData(width, height);
    }
    screenImage.data.set(rgba);
    // A hidden tab draws nothing; the intro keeps time by the sound all the same.
    if (document.hidden) pictureWaiting = true;
    else drawPicture();
    // A retrace's image may come twice: as the retrace begins, and once drawn.
    state.presents += 1;
    if (retrace !== state.lastRetrace) state.framesShown += 1;
    state.lastRetrace = retrace;
    if (recording) recordFrame([retrace, screenHash, dacHash, performance.now(), asWaitBegins], rgba);
  },
  heardRow(frame, position, row, forTime) {
    if (recording) state.heard.push([performance.now(), frame, position, row, forTime]);
  },
  nextFrameAt: (time) => frameClock.nextAt(time),
  setVideoMode: showMode,
  retraceClockStarted(time) { state.graphicsAt = time; },
  writeText(bytes) { textScreen.write(bytes); },
  dataFolderAddress() { return new URL('.', document.baseURI).href; },
  fetchFailure(name) { return downloads.find((d) => d.name === name)?.failure ?? ''; },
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
  sleep,
  audio,
  exactClock,
};

// The intro's waits. A timer set from a timer's callback is held to at least 4 ms once
// five are nested, which would make the intro wake late for a retrace; a timer set
// from a message's callback starts a fresh nest.
const wakeChannel = new MessageChannel();
const wakes = [];
wakeChannel.port1.onmessage = () => {
  const [milliseconds, wake] = wakes.shift();
  setTimeout(wake, milliseconds);
};
function sleep(milliseconds) {
  return new Promise((wake) => {
    wakes.push([milliseconds, wake]);
    wakeChannel.port2.postMessage(null);
  });
}

function say(text) { statusLine.textContent = text; }

// A frame's record, its picture hash taken when the page is idle: hashing as the image
// is drawn would hold up the scene's first question of the retrace, and the intro's
// waking too.
function recordFrame(frame, rgba) {
  state.frames.push(frame);
  const picture = rgba.slice();
  (window.requestIdleCallback ?? setTimeout)(() => frame.push(pictureHash(picture)));
}

// FNV-1a over the picture's red, green and blue bytes, as hex.
function pictureHash(rgba) {
  let hash = 0x811c9dc5;
  for (let i = 0; i < rgba.length; ++i) {
    if ((i & 3) === 3) continue;
    hash = Math.imul(hash ^ rgba[i], 0x01000193);
  }
  return (hash >>> 0).toString(16).padStart(8, '0');
}

function drawPicture() {
  screenContext.putImageData(screenImage, 0, 0);
  state.drawn += 1;
  pictureWaiting = false;
}

document.addEventListener('visibilitychange', () => {
  if (!document.hidden && pictureWaiting) drawPicture();
});

// A missing data file stays missing: the program says so as on the PC.
async function start() {
  againButton.hidden = true;
  state.ended = false;
  state.exitCode = null;
  state.runs += 1;
  state.frames = [];
  state.heard = [];
  state.graphicsAt = null;
  state.lastRetrace = -1;
  graphicsShown = false;
  showMode(kTextMode);
  consoleKeys = scriptedKeys === null ? [] : Array.from(scriptedKeys, (c) => c.charCodeAt(0) & 0xff);
  scanCodes = [];
  // Answers given in advance, or a page used before: the sound may start unasked, and
  // the program starts once it can, so that the music is not held back by the output.
  if (scriptedKeys !== null || navigator.userActivation?.hasBeenActive) audio.prepare();
  await audio.whenPrepared();
  const program = await createEmberfog({
    page,
    wasmBinary: downloads[0].bytes,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
  });
  for (const download of downloads.slice(1)) {
    if (download.bytes !== null) program.FS.writeFile(download.name, download.bytes);
  }
  stage.focus({ preventScroll: true });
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

// Keys reach the intro only while it has the focus: the rest of the page (and a page
// it is embedded in) keeps its own. Keys on the start card's Play button, inside the
// stage, stay the button's.
stage.addEventListener('keydown', (event) => {
  userGesture();
  if (controls.takeKey(event, running && videoMode === kGraphicsMode)) return;
  if (!running || event.target !== stage) return;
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
stage.addEventListener('keyup', (event) => {
  if (running && videoMode === kGraphicsMode && event.target === stage) scanCodes.push(...setOneBytes(event.code, false));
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
againButton.addEventListener('click', () => start());

function draw(now) {
  frameClock.frameBegan(now, performance.now());
  textScreen.draw(now);
  const suspended = running && audio.context !== null && audio.context.state === 'suspended';
  say(pageFailure || (suspended ? 'Press a key, click or tap to start the sound.' : ''));
  requestAnimationFrame(draw);
}

(async () => {
  const font = await fetchInto(new Download('font.bin'));
  textScreen = new TextScreen(textCanvas, font.bytes ?? new Uint8Array());
  requestAnimationFrame(draw);
  // Answers given in advance need no card: the page starts as soon as it can.
  const card = scriptedKeys === null ? new StartCard(downloads, page.dataFolderAddress()) : null;
  card?.show();
  await Promise.all(downloads.map((download) => fetchInto(download, () => card?.update())));
  if (downloads[0].failure !== null) {
    pageFailure = fetchFailureLine(downloads[0], page.dataFolderAddress());
    return;
  }
  if (card !== null) {
    await card.played();
    userGesture();
    card.hide();
  }
  await start();
})();
