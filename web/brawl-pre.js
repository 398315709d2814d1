// Linked in front of brawl.js (--pre-js): the game's data folder lives in the browser's storage.
//
// The game keeps its save (SQLite) and its log in the data folder, $XDG_DATA_HOME/brawl. Here that folder
// is on IDBFS: files in memory, copied to the page's IndexedDB. The copy is read back before main starts,
// and written after every save the game makes (the store calls Module.brawlPersist) and when the page is
// hidden or left. A value the game has set is therefore kept once that copy has landed: a tab closed in
// the few milliseconds between the two, or storage the browser evicts or the user clears, loses it.
/* global Module, FS, IDBFS, ENV, addRunDependency, removeRunDependency */
(function () {
  'use strict';
  var root = '/persistent';
  var syncing = false;
  var again = false;
  var retried = false;
  var loaded = false; // until the saved copy is read back, copying out would overwrite it with nothing

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.XDG_DATA_HOME = root;
    FS.mkdirTree(root);
    FS.mount(IDBFS, {}, root);
    addRunDependency('brawl-storage');
    FS.syncfs(true, function (err) {
      if (err) console.error('brawl: the saved game could not be read from browser storage: ' + err);
      loaded = !err;
      removeRunDependency('brawl-storage');
    });
  });

  // One copy at a time; a save made meanwhile is copied by one more pass once it ends.
  Module.brawlPersist = function () {
    if (!loaded) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err && !again && !retried) {
        // A file can go while it is copied (SQLite removes its -wal and -shm files as the save closes):
        // one more pass copies what is there now.
        retried = true;
        again = true;
      } else if (err && !again) {
        console.error('brawl: the game could not be saved to browser storage: ' + err);
      }
      if (!err) retried = false;
      if (again) {
        again = false;
        Module.brawlPersist();
      } else if (Module.brawlPersisted) {
        Module.brawlPersisted(!err);
      }
    });
  };

  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') Module.brawlPersist();
    });
    window.addEventListener('pagehide', function () {
      Module.brawlPersist();
    });
  }
})();
