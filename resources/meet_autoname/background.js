// Keeps the guest name for this browser session, so that a redirect or a frame without the name
// in its address still finds it. Content scripts reach the session store through messages: the
// first page of a fresh profile can load before this worker has run, and a message waits for
// the worker where the content script's own access to the store would still be refused.
'use strict';

const KEY = 'quorvantaName';

chrome.runtime.onMessage.addListener((message, sender, reply) => {
  if (sender.id !== chrome.runtime.id || typeof message !== 'object' || message === null) {
    return false;
  }
  if (message.type === 'remember' && typeof message.name === 'string') {
    chrome.storage.session.set({ [KEY]: message.name }).then(
      () => reply(true),
      () => reply(false),
    );
    return true; // answers later
  }
  if (message.type === 'recall') {
    chrome.storage.session.get(KEY).then(
      (stored) => reply(typeof stored[KEY] === 'string' ? stored[KEY] : null),
      () => reply(null),
    );
    return true;
  }
  return false;
});
