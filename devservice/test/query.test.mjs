import test from 'node:test';
import assert from 'node:assert/strict';
import { parse_query, QueryError } from '../src/query.mjs';

test('brackets query text is read back into records and lists', () => {
  const cases = [
    ['', {}],
    ['page=1&limit=10&store_id=7&time[]=100&time[]=200', { page: '1', limit: '10', store_id: '7', time: ['100', '200'] }],
    ['a[b]=1&a[c][]=2&a[c][]=3', { a: { b: '1', c: ['2', '3'] } }],
    ['title=%E6%97%A9%E9%A4%90%20%E6%97%B6%E9%97%B4&t=10%3A30', { title: '早餐 时间', t: '10:30' }],
    ['flag=true&n=NaN', { flag: 'true', n: 'NaN' }],
    ['time[]=2024-03-07%2009%3A00&time[]=2024-03-08%2018%3A30', { time: ['2024-03-07 09:00', '2024-03-08 18:30'] }],
    ['x&y=&&z=1', { x: '', y: '', z: '1' }],
    ['plus=a+b', { plus: 'a b' }],
  ];
  for (const [text, expected] of cases) assert.deepEqual(parse_query(text), expected, text);
});

test('names that would reach the object prototype are dropped', () => {
  const parsed = parse_query('__proto__[polluted]=1&a[__proto__][x]=2&constructor[prototype][y]=3&ok=1');
  assert.deepEqual(parsed, { ok: '1', a: {} });
  assert.equal({}.polluted, undefined);
  assert.equal({}.x, undefined);
  assert.equal({}.y, undefined);
});

test('a broken percent escape is refused', () => {
  assert.throws(() => parse_query('room_code=%E4%BD'), QueryError);
  assert.throws(() => parse_query('a=%zz'), QueryError);
});
