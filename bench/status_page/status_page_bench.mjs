// The status page at scale: a 10 000-connection plant whose devices change their status
// 1 000 times a second, served by `vcs-host serve` and shown in the packaged Chromium.
// Prints what a person would feel: how long until the rows are painted, how smooth the page
// stays in the storm, how late changes arrive, how fast a click opens a connection's
// details, and what the server costs. A benchmark, not a test: it prints figures, and
// checks only that the storm reached the page.
// Usage: node status_page_bench.mjs VCS-HOST MODULE [SECONDS]
import { writeFileSync, readFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { findChromium, launchOptions, startServer } from './status_host.mjs';
import { stormPlant } from './storm_plant.mjs';

const [binary, modulePath, secondsText = '10'] = process.argv.slice(2);
const seconds = Number(secondsText);
const CONNECTIONS = 10000;

function percentile(values, p) {
  if (!values.length) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(p * sorted.length) - 1)];
}

function processFigures(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  const ticks = Number(stat[11]) + Number(stat[12]);  // utime + stime
  const rss = Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
  return { cpuSeconds: ticks / 100, rssMiB: rss / 1024 };
}

const ms = (value) => `${value.toFixed(1)} ms`;

const executable = findChromium();
if (!executable) {
  console.error('no chromium on PATH (or set VCS_CHROMIUM)');
  process.exit(2);
}
const folder = mkdtempSync(join(tmpdir(), 'status-page-bench-'));
const plantFile = join(folder, 'plant.json');
writeFileSync(plantFile, JSON.stringify(stormPlant({ systems: 10, perSystem: 1000, flapping: 1000, periodMs: 1000 })));

const server = await startServer(binary, modulePath, ['--plant', plantFile]);
const browser = await chromium.launch(launchOptions(executable));
try {
  const listStart = performance.now();
  const list = await server.get('/api/connections');
  const listMs = performance.now() - listStart;
  if (list.rows.length !== CONNECTIONS) throw new Error(`${list.rows.length} rows listed`);

  // First paint: from the navigation's start to the first frame that shows every row.
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(server.url + '#token=' + server.token);
  const firstPaint = await page.evaluate((count) => new Promise((resolve) => {
    const look = () => {
      if (document.querySelectorAll('div.row').length === count) {
        requestAnimationFrame(() => resolve(performance.now()));
      } else {
        requestAnimationFrame(look);
      }
    };
    look();
  }), CONNECTIONS);

  // The storm: frames, long tasks and how late each change arrives, all in the page.
  const before = processFigures(server.child.pid);
  await page.evaluate(() => {
    window.bench = { frames: [], longTasks: [], lags: [], batches: 0, rows: 0 };
    let last = performance.now();
    const frame = (now) => {
      window.bench.frames.push(now - last);
      last = now;
      if (!window.bench.stopped) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    new PerformanceObserver((entries) => {
      for (const entry of entries.getEntries()) window.bench.longTasks.push(entry.duration);
    }).observe({ type: 'longtask' });
    const events = new EventSource('/api/events');
    events.addEventListener('changes', (event) => {
      const rows = JSON.parse(event.data).rows;
      window.bench.batches += 1;
      window.bench.rows += rows.length;
      const now = Date.now();
      for (const row of rows) if (row.changed) window.bench.lags.push(now - Date.parse(row.changed));
    });
    window.bench.events = events;
  });
  // A person's clicks during the storm, on rows in view: from the click to the details of
  // that connection on screen (the page's work and the module's read).
  const clicks = [];
  const clickEnd = Date.now() + seconds * 1000;
  while (Date.now() < clickEnd) {
    clicks.push(await page.evaluate((index) => new Promise((resolve) => {
      const rows = [...document.querySelectorAll('div.row')].slice(0, 30);
      const row = rows[index % rows.length];
      const started = performance.now();
      row.click();
      const look = () => {
        if (document.getElementById('details-name').textContent === row.dataset.name &&
            document.querySelector('#details-properties dd')?.textContent === row.dataset.ref) {
          resolve(performance.now() - started);
        } else {
          requestAnimationFrame(look);
        }
      };
      look();
    }), clicks.length));
    await page.waitForTimeout(250);
  }
  const figures = await page.evaluate(() => {
    window.bench.stopped = true;
    window.bench.events.close();
    return window.bench;
  });
  const after = processFigures(server.child.pid);
  const shownChanges = await page.evaluate(() => Number(document.querySelector('div.row .changes')?.textContent));
  const elapsed = seconds;
  const changesPerSecond = figures.rows / elapsed;
  console.log(`status page: ${CONNECTIONS} connections, 1000 flapping once a second, ${elapsed} s of storm`);
  console.log(`  list API (10 000 rows)      ${ms(listMs)}`);
  console.log(`  first paint, every row      ${ms(firstPaint)} after navigation`);
  console.log(`  changes reaching the page   ${changesPerSecond.toFixed(0)}/s in ${(figures.batches / elapsed).toFixed(1)} batches/s`);
  console.log(`  change lag (runtime->page)  p50 ${ms(percentile(figures.lags, 0.5))}  p99 ${ms(percentile(figures.lags, 0.99))}  max ${ms(Math.max(...figures.lags))}`);
  console.log(`  frame interval              p50 ${ms(percentile(figures.frames, 0.5))}  p99 ${ms(percentile(figures.frames, 0.99))}  max ${ms(Math.max(...figures.frames))}`);
  console.log(`  long tasks (>50 ms)         ${figures.longTasks.length}, longest ${ms(Math.max(0, ...figures.longTasks))}`);
  console.log(`  click to details            p50 ${ms(percentile(clicks, 0.5))}  max ${ms(Math.max(...clicks))} (${clicks.length} clicks)`);
  console.log(`  server CPU in the storm     ${((after.cpuSeconds - before.cpuSeconds) / elapsed * 100).toFixed(0)}% of a core`);
  console.log(`  server memory               ${before.rssMiB.toFixed(0)} MiB before, ${after.rssMiB.toFixed(0)} MiB after`);
  if (changesPerSecond < 500 || !(shownChanges >= 0)) {
    console.error('the storm did not reach the page');
    process.exitCode = 1;
  }
} finally {
  await browser.close();
  await server.stop();
}
