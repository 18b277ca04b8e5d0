// pre.js — run by every program built for the browser before its main
// (cmake/TavikWeb.cmake links it with --pre-js): the players' files.
//
// IndexedDB (IDBFS) is mounted where an installed game keeps the player's
// files, /home/web_user/.local/share (the game's data is preloaded where an
// installed game's lies), and read in before main starts. Module.tavikStore
// copies changes back; src/platform/os/web/home.cpp calls it at each
// written file's commit and waits for it, one copy at a time. The page's
// clipboard (src/platform/web/devices.cpp) is what the player last pasted.
Module["preRun"] = [].concat(Module["preRun"] || []);
Module["preRun"].push(function () {
  if (typeof IDBFS == "undefined" || typeof indexedDB == "undefined") return;
  var root = "/home/web_user/.local/share";
  FS.mkdirTree(root);
  FS.mount(IDBFS, {}, root);
  addRunDependency("tavik-players-files");
  FS.syncfs(true, function (err) {
    if (err) console.log("TavikFrame: IndexedDB could not be read (" + err + "): nothing saved before is there");
    removeRunDependency("tavik-players-files");
  });
  var running = null;
  Module["tavikStore"] = {
    sync: function () {
      // A copy started while one runs waits for it, then copies what is new.
      var after = running || Promise.resolve();
      var next = after.then(function () {
        return new Promise(function (done) {
          FS.syncfs(false, function (err) {
            if (err) console.log("TavikFrame: IndexedDB could not be written (" + err + ")");
            done();
          });
        });
      });
      running = next;
      return next;
    },
  };
});
if (typeof document != "undefined") {
  document.addEventListener("paste", function (e) {
    if (e.clipboardData) Module["tavikClipboard"] = e.clipboardData.getData("text") || "";
  });
}
