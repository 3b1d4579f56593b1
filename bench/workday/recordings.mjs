// The complaint recordings of the bare page's day, served over HTTP on loopback as the service
// serves the product's: the web view will not play an <audio> source on the page's own custom
// scheme. Every address (the page asks for `/recording.wav?complaint=N`, one per complaint) gets
// the same file, so each is a resource of its own to the web view, as the service's are.
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';

/** Serves `file` at every path on 127.0.0.1; resolves to `{ base, stop() }`. */
export async function serveRecordings(file) {
  const body = readFileSync(file);
  const server = createServer((request, response) => {
    response.writeHead(200, { 'content-type': 'audio/wav', 'content-length': body.length, 'cache-control': 'no-cache' });
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    base: `http://127.0.0.1:${server.address().port}`,
    stop: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}
