// The CRT look on the page: a button beside the others and F10 (while the intro has the
// focus, as its other keys) switch it, `?look=crt`
// or `?look=sharp` chooses it at the start, and the browser remembers the choice. The
// intro draws the look itself, with the window's and the capture's code, at the
// canvas's size in device pixels (`?crt-size=WxH` fixes that size, for a test); below
// 960 rows it stays sharp, as in the window.
const kRemembered = 'emberfog-look';

export class CrtSwitch {
  constructor(canvas, besides, keyTarget) {
    this.canvas = canvas;
    const params = new URLSearchParams(location.search);
    const asked = params.get('look');
    let remembered = null;
    try { remembered = localStorage.getItem(kRemembered); } catch { /* storage refused */ }
    this.on = (asked ?? remembered) === 'crt';
    const fixed = /^(\d+)x(\d+)$/.exec(params.get('crt-size') ?? '');
    this.fixedSize = fixed ? [Number(fixed[1]), Number(fixed[2])] : null;
    this.button = document.createElement('button');
    this.button.type = 'button';
    this.button.title = 'The sharp look or a VGA monitor\'s scanlines (F10)';
    this.button.addEventListener('click', () => {
      keyTarget.focus();  // Enter or Space in the graphics would press it again
      this.toggle();
    });
    besides.after(this.button);
    keyTarget.addEventListener('keydown', (event) => {
      if (event.code !== 'F10') return;
      event.preventDefault();  // the browser's menu key
      if (!event.repeat) this.toggle();
    });
    this.label();
  }

  toggle() {
    this.on = !this.on;
    try { localStorage.setItem(kRemembered, this.on ? 'crt' : 'sharp'); } catch { /* storage refused */ }
    this.label();
  }

  label() { this.button.textContent = this.on ? 'Sharp pixels' : 'CRT look'; }

  // [width, height] to draw the CRT look at, or null for the sharp look.
  size() {
    if (!this.on) return null;
    if (this.fixedSize !== null) return this.fixedSize;
    const box = this.canvas.getBoundingClientRect();
    return [Math.round(box.width * devicePixelRatio), Math.round(box.height * devicePixelRatio)];
  }
}
