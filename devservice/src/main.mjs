#!/usr/bin/env node
// Starts the stand-in hotel service.
//   node devservice/src/main.mjs --certs DIR [--http-port 8443] [--ws-port 8383] [--cdn-port 8444]
//        [--host 127.0.0.1]
//        [--sms-code 123456] [--token-ttl SECONDS] [--ws-ping-interval SECONDS]
// Port 0 picks a free port; the real addresses are printed. Tests start it in-process through
// startDevService(options).
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';
import { startDevService, DEFAULTS } from './server.mjs';

export { startDevService };

const USAGE = `usage: main.mjs --certs DIR [--http-port N] [--ws-port N] [--cdn-port N] [--host ADDR] [--sms-code CODE]
               [--token-ttl SECONDS] [--ws-ping-interval SECONDS] [--quiet]`;

function port_of(text, name) {
  const n = Number(text);
  if (!Number.isInteger(n) || n < 0 || n > 65535) throw new Error(`${name} must be a port number (0 picks a free one)`);
  return n;
}

function seconds_of(text, name, min) {
  const n = Number(text);
  if (!Number.isFinite(n) || n < min) throw new Error(`${name} must be a number of seconds of at least ${min}`);
  return n;
}

export function options_from_args(argv) {
  const { values } = parseArgs({
    args: argv,
    options: {
      certs: { type: 'string' },
      'http-port': { type: 'string' },
      'ws-port': { type: 'string' },
      'cdn-port': { type: 'string' },
      host: { type: 'string' },
      'sms-code': { type: 'string' },
      'token-ttl': { type: 'string' },
      'ws-ping-interval': { type: 'string' },
      quiet: { type: 'boolean' },
      help: { type: 'boolean' },
    },
    strict: true,
  });
  if (values.help) return null;
  if (!values.certs) throw new Error('--certs DIR is required');
  const sms_code = values['sms-code'] ?? DEFAULTS.sms_code;
  if (!/^\d{4,6}$/.test(sms_code)) throw new Error('--sms-code must be 4 to 6 digits');
  return {
    certs: values.certs,
    http_port: values['http-port'] === undefined ? undefined : port_of(values['http-port'], '--http-port'),
    ws_port: values['ws-port'] === undefined ? undefined : port_of(values['ws-port'], '--ws-port'),
    cdn_port: values['cdn-port'] === undefined ? undefined : port_of(values['cdn-port'], '--cdn-port'),
    host: values.host,
    sms_code,
    token_ttl: values['token-ttl'] === undefined ? undefined : seconds_of(values['token-ttl'], '--token-ttl', 1),
    ws_ping_interval:
      values['ws-ping-interval'] === undefined ? undefined : seconds_of(values['ws-ping-interval'], '--ws-ping-interval', 0),
    quiet: values.quiet ?? false,
  };
}

async function main() {
  let options;
  try {
    options = options_from_args(process.argv.slice(2));
  } catch (err) {
    console.error(`devservice: ${err.message}\n${USAGE}`);
    process.exit(2);
  }
  if (options === null) {
    console.log(USAGE);
    return;
  }
  let service;
  try {
    service = await startDevService(options);
  } catch (err) {
    console.error(`devservice: 无法启动：${err.message}`);
    process.exit(1);
  }
  console.log(`[devservice] HTTPS 接口：${service.httpUrl}`);
  console.log(`[devservice] 实时通道：${service.wsUrl}`);
  console.log(`[devservice] 上传文件 CDN：${service.cdnUrl}`);
  console.log(`[devservice] 演示门店：${service.storeId}`);
  console.log(`[devservice] 演示短信验证码：${service.smsCode}`);
  console.log(`[devservice] 管理接口：${service.adminUrl}/ (仅限本机)`);
  const stop = async () => {
    await service.close();
    process.exit(0);
  };
  process.once('SIGINT', stop);
  process.once('SIGTERM', stop);
}

if (process.argv[1] && fileURLToPath(import.meta.url) === (await import('node:fs')).realpathSync(process.argv[1])) {
  await main();
}
