// Builds the bare page (this folder) into OUT with the front end's own Vite, React plugin and UI
// kits: every package is taken from front/node_modules, so the page runs the very versions the
// product runs. Beside it, recording.wav: a complaint's recording as devservice makes them (a 1 s
// tone, 8 kHz mono). The output is a build product, never committed.
//   node bench/workday/bare/build.mjs OUT
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const HERE = dirname(fileURLToPath(import.meta.url));
const FRONT_MODULES = join(HERE, '../../../front/node_modules');
const out = process.argv[2];
if (!out) {
  console.error('usage: build.mjs OUT');
  process.exit(2);
}

const { wav_tone } = await import(pathToFileURL(join(HERE, '../../../devservice/src/media.mjs')).href);
const load = (file) => import(pathToFileURL(join(FRONT_MODULES, file)).href);
const { build } = await load('vite/dist/node/index.js');
const { default: react } = await load('@vitejs/plugin-react/dist/index.js');

// The page's imports, found in the front end's packages: this folder has no node_modules of its own.
const PACKAGES = ['react', 'react-dom', 'react-router-dom', 'react-router', '@douyinfe/semi-ui', '@douyinfe/semi-icons',
  'antd', 'mobx', 'mobx-react-lite'];
const escape = (name) => name.replace(/[/.]/g, '\\$&');

await build({
  configFile: false,
  root: HERE,
  base: '/',
  logLevel: 'error',
  plugins: [react()],
  resolve: {
    alias: PACKAGES.map((name) => ({ find: new RegExp(`^${escape(name)}(?=/|$)`), replacement: join(FRONT_MODULES, name) })),
    dedupe: ['react', 'react-dom'],
  },
  build: { outDir: out, emptyOutDir: true, chunkSizeWarningLimit: 4000 },
});
writeFileSync(join(out, 'recording.wav'), wav_tone({ frequency: 392, seconds: 1 }));
console.log(`bare page built into ${out}`);
