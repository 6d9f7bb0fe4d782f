// Starts `vcs-host serve` on a free loopback port for a test and stops it again; finds the
// browser. Shared by the browser tests and the benchmark.
import { spawn } from 'node:child_process';
import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';

// The browser: VCS_CHROMIUM, else the first of the usual names on PATH.
export function findChromium() {
  if (process.env.VCS_CHROMIUM) return process.env.VCS_CHROMIUM;
  for (const directory of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome', 'chrome']) {
      const candidate = join(directory, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch { /* not here */ }
    }
  }
  return null;
}

// Flags for a headless browser on a machine without network; the sandbox stays on unless
// the tests run as root (Chromium refuses to start as root with it).
export function launchOptions(executablePath) {
  return {
    executablePath,
    headless: true,
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  };
}

export async function startServer(binary, modulePath, extraArgs = []) {
  const child = spawn(binary, ['--module', modulePath, ...extraArgs, 'serve', '--listen', '127.0.0.1:0'],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  let errors = '';
  child.stderr.on('data', (chunk) => { errors += chunk; });
  const started = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('vcs-host serve did not start: ' + errors)), 15000);
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const match = /status page: (http:\/\/\S+\/)#token=([0-9a-f]+)/.exec(output);
      if (match) {
        clearTimeout(timer);
        resolve({ url: match[1], token: match[2] });
      }
    });
    child.on('exit', (code) => reject(new Error(`vcs-host serve ended with ${code}: ${errors}`)));
  });
  return {
    ...started,
    child,
    stderr: () => errors,
    async post(path, body, headers = {}) {
      const response = await fetch(new URL(path, started.url), {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Vcs-Token': started.token, ...headers },
        body: JSON.stringify(body),
      });
      return { status: response.status, body: await response.json() };
    },
    async get(path) {
      const response = await fetch(new URL(path, started.url));
      return response.json();
    },
    async stop() {
      if (child.exitCode !== null) return child.exitCode;
      const ended = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
      child.kill('SIGINT');
      return ended;
    },
  };
}
