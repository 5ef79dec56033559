// The page around the game: checks for WebGL2, shows the download's progress, keeps the stores in
// IndexedDB, tells the game the browser's language, and loads bonesiege.js.
"use strict";
(function () {
  const cover = document.getElementById("cover");
  const fill = document.getElementById("fill");
  const status = document.getElementById("status");

  function fail(text) {
    cover.classList.add("failed");
    cover.style.display = "flex";
    status.textContent = text;
  }

  if (!document.createElement("canvas").getContext("webgl2")) {
    fail("Bone Siege needs WebGL 2, which this browser does not offer. Try a current Chrome, Firefox " +
         "or Safari, and check that hardware acceleration is turned on.");
    return;
  }

  // "pt-BR" -> "pt_BR.UTF-8": the game reads the language from LANG as on a desktop.
  function localeOf(tag) {
    return (tag || "en").replace("-", "_") + ".UTF-8";
  }

  // The stores' folder is a copy in memory of IndexedDB: read before main, written after each change.
  // One write runs at a time; changes made meanwhile go in one more write when it ends.
  const storeFolder = "/data";
  let lastError = "";
  let writing = false, again = false;
  function persistStores() {
    if (writing) { again = true; return; }
    writing = true;
    Module.FS.syncfs(false, function (err) {
      writing = false;
      if (err) console.warn("bonesiege: could not save to IndexedDB:", err);
      if (again) { again = false; persistStores(); }
    });
  }

  // The files below a folder of the in-memory file system (what IndexedDB gave back, for the tests).
  function filesUnder(dir) {
    const found = [];
    for (const name of Module.FS.readdir(dir)) {
      if (name === "." || name === "..") continue;
      const p = dir + "/" + name;
      if (Module.FS.isDir(Module.FS.stat(p).mode)) found.push(...filesUnder(p));
      else found.push(p);
    }
    return found;
  }

  // The whole screen, asked for inside a gesture (browsers refuse it elsewhere); a refusal changes
  // nothing. The document goes fullscreen, so the page's own screens stay over the canvas.
  function toggleFullscreen() {
    const root = document.documentElement;
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      return;
    }
    const ask = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!ask) return;
    const asked = ask.call(root, { navigationUI: "hide" });
    if (asked && asked.catch) asked.catch(function () {});
  }
  // F11 as on the desktop, handled here because only a key's own event may ask for fullscreen.
  window.addEventListener("keydown", function (e) {
    if (e.key !== "F11" || e.repeat) return;
    e.preventDefault();
    toggleFullscreen();
  }, true);
  // On a phone the first touch takes the whole screen, as an installed game would. A lifted finger,
  // not a touch's start, is what browsers count as a gesture.
  window.addEventListener("pointerup", function firstTouch(e) {
    if (e.pointerType !== "touch") return;
    window.removeEventListener("pointerup", firstTouch, true);
    if (!document.fullscreenElement && !document.webkitFullscreenElement) toggleFullscreen();
  }, true);

  // Browsers start sound only after a gesture on the page. When the game's sound is waiting for one,
  // a "Tap to start" screen asks for it; the game runs on beneath it. The press's release is the
  // gesture (for a finger, its start is not), so the sound starts there.
  function gateSound() {
    const sdl = Module.SDL2, context = sdl && sdl.audioContext;
    if (!context || context.state !== "suspended") return;
    const gate = document.getElementById("gate");
    gate.style.display = "flex";
    gate.addEventListener("pointerdown", function (e) { e.preventDefault(); });
    gate.addEventListener("pointerup", function (e) {
      e.preventDefault();
      context.resume();
      gate.style.display = "none";
      Module.canvas.focus();
    }, { once: true });
  }

  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: [],
    persistStores: persistStores,
    storesSaved: function () { return !writing && !again; },
    preRun: [function () {
      Module.ENV.LANG = localeOf(navigator.language);
      Module.ENV.XDG_DATA_HOME = storeFolder;
      Module.FS.mkdir(storeFolder);
      Module.FS.mount(Module.IDBFS, {}, storeFolder);
      Module.addRunDependency("stores");
      Module.FS.syncfs(true, function (err) {
        if (err) console.warn("bonesiege: could not read IndexedDB; starting with fresh settings:", err);
        Module.storesAtStart = filesUnder(storeFolder);
        Module.removeRunDependency("stores");
      });
    }],
    setStatus: function (text) {
      // Emscripten reports "Downloading data... (done/total)" while bonesiege.data arrives.
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + "%";
      if (text) status.textContent = text.replace(/\s*\(.*\)$/, "") || "Loading…";
    },
    onRuntimeInitialized: function () { status.textContent = "Starting…"; },
    onFirstFrame: function () {
      cover.style.display = "none";
      gateSound();
      document.title = "Bone Siege";
      Module.canvas.focus();
      window.bonesiegeReady = true;
    },
    onAbort: function (what) { fail("Bone Siege stopped: " + what + ". Reload the page to start again."); },
    // Only a failed start ends main without a frame loop behind it.
    onExit: function (code) { if (code !== 0) fail(lastError || "Bone Siege could not start."); },
    print: function (text) { console.log(text); },
    printErr: function (text) { lastError = text; console.warn(text); },
  };

  // A tab sent to the background may be closed without warning: hand IndexedDB what is pending.
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden" && window.bonesiegeReady) persistStores();
  });

  window.addEventListener("error", function (e) {
    if (!window.bonesiegeReady) fail("Bone Siege could not start: " + e.message);
  });
  const script = document.createElement("script");
  script.src = "bonesiege.js";
  script.onerror = function () { fail("bonesiege.js could not be loaded."); };
  document.body.appendChild(script);
})();
