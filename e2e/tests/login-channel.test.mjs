// Before any login: the login page's requests and both windows' real-time channels reach the
// service, and a wrong SMS code is refused with the service's message.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Stage } from '../lib/stage.mjs';
import { waitFor } from '../lib/processes.mjs';
import { DEMO, TITLES, click, clickLoginButton, messages, snapshot, type } from '../lib/pages.mjs';

let display;
let service;
let app;

const stage = new Stage('login-channel');
before(async () => {
  // The service pings every second, so that the pages' answers show up quickly.
  ({ service, display, app } = await stage.start({ service: { pingInterval: 1 } }));
});

after(() => stage.stop());

/** Connections that sent at least one frame of `type`. */
async function connectionsSending(type) {
  return new Set((await service.wsFrames({ type })).map((frame) => frame.connection));
}

describe('before login', { timeout: 180000 }, () => {
  test('the windows "login" and "small" each hold a channel that pings and answers the service\'s pings', async () => {
    const connections = await waitFor('two channel connections', async () => {
      const list = await service.wsConnections();
      return list.length === 2 ? list : false;
    }, { timeoutMs: 20000 });
    const ids = connections.map((c) => c.id).sort();
    // The pages ping every 10 s; the service answers each ping with a pong.
    const pinging = await waitFor('a ping from both connections', async () => {
      const seen = await connectionsSending('ping');
      return ids.every((id) => seen.has(id)) ? seen : false;
    }, { timeoutMs: 30000 });
    assert.deepEqual([...pinging].sort(), ids, 'connections that pinged');
    // The service pings every second: a pong back means the page received and read the frame.
    const ponging = await waitFor('a pong from both connections', async () => {
      const seen = await connectionsSending('pong');
      return ids.every((id) => seen.has(id)) ? seen : false;
    }, { timeoutMs: 20000 });
    assert.deepEqual([...ponging].sort(), ids, 'connections that answered pings');
    for (const frame of await service.wsFrames()) {
      assert.ok(frame.raw === '{"type":"ping"}' || frame.raw === '{"type":"pong"}',
        `before login the pages send only pings and pongs, saw ${frame.raw}`);
    }
    const still = await service.wsConnections();
    assert.ok(still.every((c) => c.store_id === null), `no connection is bound before login: ${JSON.stringify(still)}`);
  });

  test('the SMS-code button sends the number to /reception/send_sms and starts the countdown', async () => {
    await type(app, 'login', 'input[placeholder="请输入手机号"]', DEMO.account);
    await click(app, 'login', 'button.sms-code-button');
    const [sent] = await waitFor('the send_sms request', async () => {
      const list = await service.requests({ path: '/reception/send_sms' });
      return list.length > 0 ? list : false;
    });
    assert.equal(sent.method, 'POST');
    assert.deepEqual(sent.body, { account: DEMO.account, model: 'login' }, 'send_sms body');
    assert.equal(sent.headers.authorization, undefined, 'no Authorization header before login');
    const label = await waitFor('the countdown label', async () => {
      const text = await app.execute('login', 'return document.querySelector("button.sms-code-button").textContent;');
      return /^\d+s 后获取验证码$/.test(text) ? text : false;
    }, { timeoutMs: 10000 });
    const disabled = await app.execute('login', 'return document.querySelector("button.sms-code-button").disabled;');
    assert.equal(disabled, true, `the button is disabled while it reads "${label}"`);
    await snapshot(display.env, 'login-sms-countdown', TITLES.login);
  });

  test('a wrong SMS code shows "Error: " and the service\'s message, and nothing is stored or opened', async () => {
    const right = await service.smsCode();
    const wrong = right === '000000' ? '111111' : '000000';
    await type(app, 'login', 'input[placeholder="获取验证码登录"]', wrong);
    await click(app, 'login', '.ant-checkbox-input');
    await clickLoginButton(app);
    const [attempt] = await waitFor('the login request', async () => {
      const list = await service.requests({ path: '/reception/login' });
      return list.length > 0 ? list : false;
    });
    assert.deepEqual(attempt.body, { account: DEMO.account, code: wrong }, 'login body: number and code, no agreement');
    const shown = await waitFor('an error message', async () => {
      const texts = await messages(app, 'login');
      return texts.length > 0 ? texts : false;
    }, { timeoutMs: 10000 });
    await snapshot(display.env, 'login-wrong-code', TITLES.login);
    assert.ok(shown.some((text) => text.startsWith('Error: ')), `messages shown: ${JSON.stringify(shown)}`);
    assert.ok(shown.includes('Error: 验证码错误'), `the service's own message: ${JSON.stringify(shown)}`);
    assert.equal(await app.execute('login', 'return localStorage.getItem("userInfo");'), null, 'userInfo');
    assert.deepEqual([...(await app.invoke('login', 'window.labels'))].sort(), ['login', 'small'], 'windows');
    assert.equal(await app.invoke('login', 'window.isVisible'), true, 'the login window stays shown');
    // The form keeps what was typed, so the person can correct the code.
    const typed = await app.execute('login', 'return document.querySelector(\'input[placeholder="请输入手机号"]\').value;');
    assert.equal(typed, DEMO.account);
  });
});
