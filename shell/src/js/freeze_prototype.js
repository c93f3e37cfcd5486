// Placed after the script API and before any of the page's own scripts when
// the application asks for it: what every object inherits can then no longer
// be changed by a script of the page, nor by one it loads.
Object.freeze(Object.prototype);
