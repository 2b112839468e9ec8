// Fills the timer's guest name into the meeting page's name field.
//
// The name comes from the page address ("quorvantaName"), else from what an earlier page of this
// browser session carried, else the default "quorvanta". It is set as plain text through the
// field's own input events, so the page's script takes it as typed. The script waits for pages
// that draw their form late, fills each name field once (a name the user then changes stays
// changed), and never presses a button: asking to join is left to the person. It runs from the
// start of each document, so the name is kept before a page's own script can move on.
(() => {
  'use strict';

  const KEY = 'quorvantaName';
  const DEFAULT_NAME = 'quorvanta';
  const MAX_UNITS = 64;

  // Guest-name fields of the meeting services' join pages, most specific first.
  const SELECTORS = [
    'input#input-for-name',
    'input#inputname',
    'input[aria-label="Your name"]',
    'input[placeholder="Your name"]',
    'input[aria-label="名前"]',
    'input[placeholder="名前"]',
    'input[autocomplete="name"]',
    'input[name="name"]',
  ];

  const filled = new WeakSet();
  let name = null;

  // Plain text only: no control characters, bounded, never half of a surrogate pair.
  function clean(text) {
    let s = String(text).replace(/[\u0000-\u001f\u007f-\u009f]/g, ' ').replace(/\s+/g, ' ').trim();
    if (s.length > MAX_UNITS) {
      let cut = MAX_UNITS;
      const code = s.charCodeAt(cut - 1);
      if (code >= 0xd800 && code <= 0xdbff) cut -= 1;
      s = s.slice(0, cut);
    }
    return s;
  }

  function nameFromAddress() {
    try {
      const value = new URL(window.location.href).searchParams.get(KEY);
      return value === null ? null : clean(value);
    } catch (e) {
      return null;
    }
  }

  async function rememberedName() {
    try {
      const stored = await chrome.runtime.sendMessage({ type: 'recall' });
      return typeof stored === 'string' ? clean(stored) : null;
    } catch (e) {
      return null;
    }
  }

  function remember(value) {
    try {
      chrome.runtime.sendMessage({ type: 'remember', name: value }).catch(() => {});
    } catch (e) {
      // The extension is out of reach in this frame: the address still carries the name.
    }
  }

  function usable(input) {
    if (input.disabled || input.readOnly || input.type === 'hidden') return false;
    const box = input.getBoundingClientRect();
    return box.width > 0 && box.height > 0;
  }

  function findField() {
    for (const selector of SELECTORS) {
      for (const input of document.querySelectorAll(selector)) {
        if (usable(input)) return input;
      }
    }
    return null;
  }

  // Sets the value the way typing does: through the element's own value setter, so a page that
  // tracks its fields sees a change, followed by the events typing raises.
  function fill(input, value) {
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    setter.call(input, value);
    input.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText' }));
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }

  function check() {
    if (name === null) return;
    const input = findField();
    if (!input || filled.has(input)) return;
    filled.add(input);
    if (input.value !== name) fill(input, name);
    lastFilled = input;
    if (observer) settleAfterFill();
  }

  // Watching every change is only worth it while the join form is being drawn: a meeting page
  // changes classes and styles all the time for as long as the meeting lasts. Once the field
  // has been filled and kept its value for a while, or the page has had time to settle without
  // one, the watch ends and a slow look now and then remains, so a form drawn again later (after
  // leaving, for a second room) still gets the name.
  const SETTLED_AFTER_FILL_MS = 3000;
  const SETTLED_AFTER_START_MS = 60000;
  const LOOK_EVERY_MS = 1000;

  let observer = null;
  let lastFilled = null;
  let settleTimer = 0;

  function stopWatching() {
    if (!observer) return;
    observer.disconnect();
    observer = null;
    clearTimeout(settleTimer);
    setInterval(check, LOOK_EVERY_MS);
  }

  // The field filled last still holds the name after a quiet while: the form is drawn.
  function settleAfterFill() {
    clearTimeout(settleTimer);
    settleTimer = setTimeout(() => {
      if (lastFilled && lastFilled.isConnected) {
        stopWatching();
      }
    }, SETTLED_AFTER_FILL_MS);
  }

  let scheduled = false;
  function schedule() {
    if (scheduled) return;
    scheduled = true;
    setTimeout(() => {
      scheduled = false;
      check();
    }, 50);
  }

  async function start() {
    const fromAddress = nameFromAddress();
    if (fromAddress) {
      name = fromAddress;
      remember(name);
    } else {
      name = (await rememberedName()) || DEFAULT_NAME;
    }
    // From the start of the document on, before the page has any elements of its own.
    observer = new MutationObserver(schedule);
    observer.observe(document, {
      childList: true,
      subtree: true,
      attributes: true,
      attributeFilter: ['disabled', 'readonly', 'style', 'class', 'hidden'],
    });
    setTimeout(stopWatching, SETTLED_AFTER_START_MS);
    check();
  }

  start();
})();
