// What a person does with the pieces of the operation pages' kit (Semi UI), which draws them
// differently from the login page's antd: toasts, pop-confirms, selects, date-range pickers,
// tabs, the pager and tables. Dropdowns, toasts and pop-confirms are drawn in portals at the end
// of the page's body, so they are looked up in the whole page, never inside the field.
import { waitFor } from './processes.mjs';
import { ANIMATING, click, element } from './pages.mjs';

/** XPath literal for any text (quotes included). */
function literal(text) {
  if (!text.includes("'")) return `'${text}'`;
  return `concat('${text.split("'").join(`', "'", '`)}')`;
}

const hasClass = (name) => `contains(concat(' ', normalize-space(@class), ' '), ' ${name} ')`;

/** CSS of the form field named `field` (its `field` property). */
export const fieldCss = (field) => `.semi-form-field[x-field-id="${field}"]`;

// ---- toasts ----

/** Texts of the Semi toasts the page shows now. */
export function toasts(app, label) {
  return app.execute(label, `return [...document.querySelectorAll('.semi-toast-content')]
    .map((node) => node.textContent.trim());`);
}

/** Waits until a toast reading `text` shows; resolves with all toast texts then. */
export function waitForToast(app, label, text, { timeoutMs = 10000 } = {}) {
  return waitFor(`the toast "${text}" in "${label}"`, async () => {
    const shown = await toasts(app, label);
    return shown.includes(text) ? shown : false;
  }, { timeoutMs });
}

// ---- pop-confirms ----

/** Waits until no CSS animation of the page runs: a click on a bubble still appearing is lost. */
export function animationsDone(app, label, { timeoutMs = 5000 } = {}) {
  return waitFor('the page\'s animations to end', async () => !(await app.execute(label, ANIMATING)), { timeoutMs });
}

/**
 * Opens the pop-confirm of the element `trigger` (CSS or XPath) and answers it: "confirm" clicks
 * its OK button, "cancel" its cancel button. `okText` and `cancelText` are the kit's defaults
 * unless the page set others. Resolves with the pop-confirm's title.
 */
export async function answerPopconfirm(app, label, trigger, answer, { okText = '确定', cancelText = '取消' } = {}) {
  await click(app, label, trigger);
  // The newest pop-confirm: one answered a moment ago may still be fading out.
  const popup = `/descendant::*[${hasClass('semi-popconfirm')}][last()]`;
  await element(app, label, popup);
  await animationsDone(app, label);
  const title = await app.execute(label, `const all = document.querySelectorAll('.semi-popconfirm-header-title');
    return all.length ? all[all.length - 1].textContent.trim() : null;`);
  const text = answer === 'confirm' ? okText : cancelText;
  await click(app, label, `${popup}//button[normalize-space(.)=${literal(text)}]`);
  return title;
}

// ---- selects ----

/** Opens the select of form field `field` and chooses the option reading `text`. */
export async function chooseOption(app, label, field, text) {
  await click(app, label, `${fieldCss(field)} .semi-select`);
  await click(app, label, `//*[${hasClass('semi-select-option')} and normalize-space(.)=${literal(text)}]`);
  await waitFor(`"${text}" chosen in ${field}`, async () => (await selectedText(app, label, field)) === text,
    { timeoutMs: 5000 });
}

/** The text the select of form field `field` shows (its placeholder when nothing is chosen). */
export function selectedText(app, label, field) {
  return app.execute(label, `const node = document.querySelector(arguments[0] + ' .semi-select-selection');
    return node ? node.textContent.trim() : null;`, [fieldCss(field)]);
}

// ---- date-range pickers ----

/**
 * Types the two ends of the date-time range of form field `field` ("2024-03-01 00:00:00") and
 * closes the picker, as a person typing the range would.
 */
export async function typeDateRange(app, label, field, start, end) {
  const inputs = `${fieldCss(field)} .semi-datepicker-range-input input`;
  await click(app, label, `${fieldCss(field)} .semi-datepicker-range-input`);
  const ids = await waitFor(`the two inputs of ${field}`, async () => {
    const found = await app.session.findElements(inputs);
    return found.length === 2 ? found : false;
  }, { timeoutMs: 5000 });
  for (const [id, text] of [[ids[0], start], [ids[1], end]]) {
    await app.session.click(id);
    await app.session.sendKeys(id, text);
  }
  await app.session.sendKeys(ids[1], '\uE007'); // Enter
  await closePopups(app, label);
  return rangeTexts(app, label, field);
}

/** The texts the two inputs of the range field `field` show. */
export function rangeTexts(app, label, field) {
  return app.execute(label, `return [...document.querySelectorAll(arguments[0] + ' .semi-datepicker-range-input input')]
    .map((input) => input.value);`, [fieldCss(field)]);
}

/** Closes open dropdowns and pickers the way a person does: a click on an empty spot. */
export async function closePopups(app, label) {
  await app.execute(label, `document.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    document.body.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    document.body.dispatchEvent(new MouseEvent('mouseup', { bubbles: true }));
    document.body.dispatchEvent(new MouseEvent('click', { bubbles: true }));`);
}

// ---- tabs ----

/** The tab titles of the page, in order, and the active one. */
export function tabs(app, label) {
  return app.execute(label, `const all = [...document.querySelectorAll('.semi-tabs-tab')];
    return { titles: all.map((t) => t.textContent.trim()),
             active: (all.find((t) => t.classList.contains('semi-tabs-tab-active')) || {}).textContent?.trim() ?? null };`);
}

export function chooseTab(app, label, title) {
  return click(app, label, `//*[${hasClass('semi-tabs-tab')} and normalize-space(.)=${literal(title)}]`);
}

// ---- the pager ----

/** What the pager shows: the active page, the size option's text and the total line. */
export function pager(app, label) {
  return app.execute(label, `const active = document.querySelector('.semi-page-item-active');
    const size = document.querySelector('.semi-page-switch .semi-select-selection');
    const total = [...document.querySelectorAll('.pagination_bar p')].map((p) => p.textContent.trim())[0] ?? null;
    return { page: active ? Number(active.textContent) : null, size: size ? size.textContent.trim() : null, total };`);
}

/** Clicks page `n` in the pager. */
export function goToPage(app, label, n) {
  return click(app, label, `//li[${hasClass('semi-page-item')} and normalize-space(.)=${literal(String(n))}]`);
}

/** Chooses `rows` rows a page in the pager's size changer ("每页条数：20"). */
export async function choosePageSize(app, label, rows) {
  await click(app, label, '.semi-page-switch .semi-select');
  await click(app, label, `//*[${hasClass('semi-select-option')} and normalize-space(.)=${literal(`每页条数：${rows}`)}]`);
}

/** Types a page number into the quick jumper and presses Enter. */
export async function jumpToPage(app, label, n) {
  const id = await element(app, label, '.semi-page-quickjump input');
  await app.session.click(id);
  await app.session.sendKeys(id, `${n}\uE007`);
}

// ---- tables ----

/** The texts of the body cells of the page's first kit table, row by row. */
export function tableRows(app, label, scope = '') {
  return app.execute(label, `const table = document.querySelector(arguments[0] + ' .semi-table-tbody');
    if (!table) return null;
    return [...table.querySelectorAll('.semi-table-row')]
      .filter((row) => !row.classList.contains('semi-table-placeholder'))
      .map((row) => [...row.querySelectorAll('.semi-table-row-cell')].map((cell) => cell.textContent.trim()));`,
  [scope]);
}

/** The header titles of the page's first kit table. */
export function tableHeader(app, label, scope = '') {
  return app.execute(label, `return [...document.querySelectorAll(arguments[0] + ' .semi-table-thead .semi-table-row-head')]
    .map((cell) => cell.textContent.trim());`, [scope]);
}

/** How far each header title of the page's first kit table sits from the middle of its cell, in
 *  pixels as drawn (the text's own box against the cell's box): [{ title, off }]. */
export function headerTitleOffsets(app, label, scope = '') {
  return app.execute(label, `return [...document.querySelectorAll(arguments[0] + ' .semi-table-thead .semi-table-row-head')]
    .filter((cell) => cell.textContent.trim() !== '')
    .map((cell) => {
      const walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT, (n) => (n.textContent.trim() ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP));
      const first = walker.nextNode();
      let last = first;
      for (let n = walker.nextNode(); n; n = walker.nextNode()) last = n;
      const range = document.createRange();
      range.setStart(first, 0);
      range.setEnd(last, last.length);
      const text = range.getBoundingClientRect();
      const box = cell.getBoundingClientRect();
      return { title: cell.textContent.trim(), off: Math.round((text.x + text.width / 2) - (box.x + box.width / 2)) };
    });`, [scope]);
}

/** The text of the kit's empty table ("暂无数据"), or null when the table has rows. */
export function emptyTableText(app, label) {
  return app.execute(label, `const node = document.querySelector('.semi-table-placeholder');
    return node ? node.textContent.trim() : null;`);
}
