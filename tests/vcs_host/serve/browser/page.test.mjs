// The status page in the packaged Chromium, against `vcs-host serve` on a plant with a
// hostile connection name. Arguments: VCS-HOST MODULE PLANT [SCREENSHOT.png].
// Exits 77 (skipped) when no browser is found.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import { findChromium, launchOptions, startServer } from './status_host.mjs';

const [binary, modulePath, plant, screenshot] = process.argv.slice(2);
const HOSTILE = '<img src=x onerror=alert(1)>';
const CONNECTIONS = 12;  // the fixture plant's
const RED = 'rgb(198, 40, 40)';
const GREY = 'rgb(138, 143, 152)';

const executable = findChromium();
if (!executable) {
  console.log('SKIP: no chromium on PATH (or set VCS_CHROMIUM)');
  process.exit(77);
}

let server;
let browser;
const dialogs = [];

async function openPage(withToken = true) {
  const page = await browser.newPage();
  page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
  await page.goto(server.url + (withToken ? '#token=' + server.token : ''));
  await page.waitForFunction((count) => document.querySelectorAll('div.row').length === count, CONNECTIONS);
  return page;
}

const rowOf = (page, name) => page.locator(`div.row[data-name="${name.replace(/"/g, '\\"')}"]`);
const statusColour = (page, name) =>
  rowOf(page, name).locator('.status').evaluate((cell) => getComputedStyle(cell).backgroundColor);

async function journalOperations() {
  return (await server.get('/api/journal?since=0')).calls.map((call) => `${call.operation} ${call.arguments}`);
}

before(async () => {
  server = await startServer(binary, modulePath, ['--plant', plant]);
  browser = await chromium.launch(launchOptions(executable));
});

after(async () => {
  await browser?.close();
  assert.equal(await server?.stop(), 0, 'vcs-host serve ends cleanly on SIGINT: ' + server?.stderr());
});

describe('the status page', () => {
  test('shows every connection of the plant, by system, with its status', async () => {
    const page = await openPage();
    const systems = await page.locator('.system-head').allTextContents();
    assert.deepEqual(systems, ['PLANT1', 'PLANT2', 'UTILITIES']);
    assert.match(await rowOf(page, 'PLANT2::SPRAY_BOOTH').getAttribute('class'), /status-disturbed/);
    assert.equal(await statusColour(page, 'PLANT2::SPRAY_BOOTH'), RED);
    assert.equal(await rowOf(page, 'PLANT1::QUALITY_CAMERA').locator('.status').textContent(), 'disabled');
    await page.close();
  });

  test('turns a row red within a second of its device dropping out in the plant', async () => {
    const page = await openPage();
    const name = 'PLANT2::OVEN_PLC';
    assert.equal((await server.post('/api/status', { name, status: 'disturbed' })).status, 200);
    await page.waitForFunction(
      ([n, red]) => getComputedStyle(document.querySelector(`div.row[data-name="${n}"] .status`)).backgroundColor === red,
      [name, RED], { timeout: 1000 });
    assert.equal(await rowOf(page, name).locator('.changes').textContent(), '1');
    assert.equal((await server.post('/api/status', { name, status: 'connected' })).status, 200);
    await page.close();
  });

  test('a click on disable reaches the runtime, and the row shows it', async () => {
    const page = await openPage();
    const name = 'PLANT1::CONVEYOR_PLC';
    await rowOf(page, name).click();
    await page.locator('#details-properties dd').first().waitFor();
    await page.locator('#disable').click();
    await page.waitForFunction((n) => document.querySelector(`div.row[data-name="${n}"]`).classList.contains('status-disabled'), name);
    assert.equal(await statusColour(page, name), GREY);
    assert.ok((await journalOperations()).includes('Disable 1.20.3.0.0.0'));
    await page.locator('#journal li', { hasText: 'Disable' }).first().waitFor();
    await page.locator('#enable').click();
    await page.waitForFunction((n) => !document.querySelector(`div.row[data-name="${n}"]`).classList.contains('status-disabled'), name);
    await page.close();
  });

  test('shows a hostile name, address and parameter as text', async () => {
    const page = await openPage();
    const fullName = 'UTILITIES::' + HOSTILE;
    assert.equal(await rowOf(page, fullName).locator('.name').textContent(), HOSTILE);
    await rowOf(page, fullName).click();
    await page.locator('#details-properties dd', { hasText: '<b>10.0.0.1</b>' }).waitFor();
    assert.equal(await page.locator('#details-name').textContent(), fullName);
    assert.equal(await page.locator('#details-parameters td').first().textContent(), '<script>');
    assert.equal(await page.locator('main img, main b, main script').count(), 0);
    await page.waitForTimeout(200);  // an onerror handler would have run by now
    assert.deepEqual(dialogs, []);
    await page.close();
  });

  test('filters by pattern or by part of a name', async () => {
    const page = await openPage();
    const shown = () => page.locator('div.row').evaluateAll((rows) => rows.filter((r) => !r.hidden).map((r) => r.dataset.name));
    const groups = () => page.locator('section.system').evaluateAll((all) => all.filter((g) => !g.hidden).length);
    await page.locator('#filter').fill('PLANT2::*');
    await page.waitForFunction(() => document.querySelector('div.row[data-name="PLANT1::PRESS_PLC"]').hidden);
    assert.deepEqual(await shown(), ['PLANT2::OVEN_PLC', 'PLANT2::SPRAY_BOOTH', 'PLANT2::MIXER_DRIVE', 'PLANT2::SPARE_PLC']);
    assert.equal(await groups(), 1);
    await page.locator('#filter').fill('plc');
    await page.waitForFunction(() => !document.querySelector('div.row[data-name="PLANT1::PRESS_PLC"]').hidden);
    assert.deepEqual(await shown(), ['PLANT1::PRESS_PLC', 'PLANT1::CONVEYOR_PLC', 'PLANT2::OVEN_PLC', 'PLANT2::SPARE_PLC']);
    assert.equal(await groups(), 2);  // UTILITIES has no PLC
    await page.close();
  });

  test('a change without the token is refused and never reaches the runtime', async () => {
    const page = await openPage(false);
    const name = 'PLANT1::PRESS_PLC';
    const before = (await journalOperations()).length;
    await rowOf(page, name).click();
    await page.locator('#details-properties dd').first().waitFor();
    await page.locator('#disable').click();
    await page.locator('#message', { hasText: '401' }).waitFor();
    assert.match(await page.locator('#message').textContent(), /RT_ACCESS_DENIED/);
    // Another origin (localhost is not 127.0.0.1 to the browser), even with the token.
    const other = new URL(server.url);
    other.hostname = 'localhost';
    const crossOrigin = await page.evaluate(async ([target, token, n]) => {
      try {
        const response = await fetch(target + 'api/mode', {
          method: 'POST', headers: { 'Content-Type': 'application/json', 'X-Vcs-Token': token },
          body: JSON.stringify({ name: n, enabled: false }),
        });
        return response.status;
      } catch { return 'blocked'; }
    }, [other.href, server.token, name]);
    assert.equal(crossOrigin, 'blocked');
    await page.evaluate(async ([target, n]) => {
      await fetch(target + 'api/mode', { method: 'POST', mode: 'no-cors', body: JSON.stringify({ name: n, enabled: false }) })
        .catch(() => {});
    }, [other.href, name]);
    const calls = (await journalOperations()).slice(before);
    assert.ok(!calls.some((call) => call.startsWith('Disable')), calls.join('\n'));
    assert.match(await rowOf(page, name).getAttribute('class'), /status-connected/);
    await page.close();
  });

  test('takes a screenshot of the plant for the documentation', { skip: !screenshot }, async () => {
    const page = await browser.newPage({ viewport: { width: 1280, height: 640 } });
    await page.goto(server.url + '#token=' + server.token);
    await page.waitForFunction((count) => document.querySelectorAll('div.row').length === count, CONNECTIONS);
    await server.post('/api/status', { name: 'PLANT1::WELD_ROBOT', status: 'connecting' });
    await rowOf(page, 'PLANT2::SPRAY_BOOTH').click();
    await page.locator('#details-properties dd').first().waitFor();
    await page.waitForFunction(() => document.querySelector('div.row.status-connecting'));
    await page.screenshot({ path: screenshot });
    await page.close();
  });
});
