// Run before the node build's main: the game sees the host's environment (HOME, LANG, BONESIEGE_ASSETS...)
// as the desktop build does; emscripten otherwise gives it a fixed one.
Module["preRun"] = (Module["preRun"] || []).concat([function () { Object.assign(ENV, process.env); }]);
