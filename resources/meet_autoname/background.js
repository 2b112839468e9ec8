// Lets the content script keep the guest name for this browser session, so that a redirect or a
// frame without the name in its address still finds it.
'use strict';

function shareSessionStorage() {
  chrome.storage.session
    .setAccessLevel({ accessLevel: 'TRUSTED_AND_UNTRUSTED_CONTEXTS' })
    .catch(() => {});
}

shareSessionStorage();
chrome.runtime.onInstalled.addListener(shareSessionStorage);
chrome.runtime.onStartup.addListener(shareSessionStorage);
