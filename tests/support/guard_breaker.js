// Placed ahead of the viewer's guard by the tests' own program: the name of
// the viewer's option store is taken for good, as it would be by an engine
// that published the store before the guard ran, so the guard cannot hold
// the viewer's options. The viewer itself still works.
Object.defineProperty(window, 'PDFViewerApplicationOptions', { value: undefined, writable: true, configurable: false });
