// The module's code, fetched and compiled once as the page starts: the
// page's own module and every event row's are made from it. A new version
// of the site may take over while this page stays open; a row made later
// must still get this page's code, never the new version's under this
// page's glue (larkbeam.js).
import createLarkbeam from './larkbeam.js';

const code = (() => {
  const url = new URL('larkbeam.wasm', import.meta.url);
  return WebAssembly.compileStreaming(fetch(url)).catch(async () =>
    WebAssembly.compile(await (await fetch(url)).arrayBuffer()));
})();

// A new instance of the module; `settings` are the module's own (print, …).
// Rejects when the code or the instance cannot be made (no memory).
export async function newModule(settings = {}) {
  const compiled = await code;
  return new Promise((resolve, reject) => {
    createLarkbeam({
      ...settings,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled), reject);
        return {};
      },
    }).then(resolve, reject);
  });
}
