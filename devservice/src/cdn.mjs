// The content-delivery origin of uploaded objects: a second HTTPS port that serves every object
// the storage keeps at "/" + its key (GET and HEAD, byte ranges, open to any origin).
import https from 'node:https';

export async function start_cdn({ tls, host, port, lookup, serve, console_line }) {
  const server = https.createServer(tls, (req, res) => {
    res.on('error', () => {});
    const target = typeof req.url === 'string' ? req.url : '/';
    const pathname = target.split(/[?#]/)[0] || '/';
    if (req.method === 'OPTIONS') {
      res.writeHead(204, {
        'Access-Control-Allow-Origin': '*',
        'Access-Control-Allow-Methods': 'GET, HEAD, OPTIONS',
        'Access-Control-Allow-Headers': req.headers['access-control-request-headers'] ?? '*',
      });
      res.end();
      return;
    }
    const file = pathname.startsWith('/cdn/') ? undefined : lookup(pathname);
    if (!file || (req.method !== 'GET' && req.method !== 'HEAD')) {
      res.writeHead(file ? 405 : 404, { 'Content-Type': 'text/plain; charset=utf-8', 'Access-Control-Allow-Origin': '*' });
      res.end(file ? 'method not allowed' : 'not found');
      return;
    }
    serve(req, res, file);
  });
  server.on('tlsClientError', () => {});
  server.on('clientError', (_err, socket) => socket.destroy());
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve();
    });
  });
  server.on('error', (err) => console_line(`CDN 服务错误：${err.message}`));
  return {
    port: server.address().port,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections?.();
        server.close(() => resolve());
      }),
  };
}
