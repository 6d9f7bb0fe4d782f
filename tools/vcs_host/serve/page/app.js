// The status page: the list of connections from /api/connections, kept live by the event
// stream /api/events, details and changes through the API. Every text that comes from the
// plant is put into the page as text (textContent), never as markup.
'use strict';

const STATUSES = ['connected', 'connecting', 'disturbed', 'disabled'];
const TOKEN_KEY = 'vcs-token';

const state = {
  session: null,
  rows: new Map(),      // name -> {row data, tr, cells}
  groups: new Map(),    // system -> its section
  pending: new Map(),   // name -> row data, changes waiting for the next frame
  frame: 0,
  listed: false,        // the list arrived; until then changes wait
  selected: null,
  journalMark: 0,
  filter: '',
};

const $ = (id) => document.getElementById(id);

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined && text !== null) node.textContent = String(text);
  return node;
}

// --- the token: given in the address's fragment (#token=...), kept for this tab only ---

function takeTokenFromAddress() {
  const match = /(?:^#|&)token=([0-9a-fA-F]+)/.exec(location.hash);
  if (match) {
    sessionStorage.setItem(TOKEN_KEY, match[1]);
    history.replaceState(null, '', location.pathname + location.search);
  }
}

function token() { return sessionStorage.getItem(TOKEN_KEY) || ''; }

// --- API ---

async function getJson(path) {
  const response = await fetch(path, { headers: { Accept: 'application/json' } });
  const body = await response.json();
  if (!response.ok) throw apiError(body, response.status);
  return body;
}

async function change(path, body) {
  const response = await fetch(path, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Vcs-Token': token() },
    body: JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok) throw apiError(answer, response.status);
  return answer;
}

function apiError(body, status) {
  const code = body && body.code ? ` (${body.code}${body.code_name ? ' ' + body.code_name : ''})` : '';
  return new Error(`${status}: ${(body && body.error) || 'the request failed'}${code}`);
}

function say(text, ok) {
  const box = $('message');
  box.textContent = text;
  box.classList.toggle('ok', !!ok);
  box.hidden = !text;
}

// --- the table ---

function statusClass(data) {
  return 'status-' + (STATUSES.includes(data.status_text) ? data.status_text : 'unknown');
}

function timeText(iso) {
  if (!iso) return '–';
  const date = new Date(iso);
  return isNaN(date) ? iso : date.toLocaleTimeString();
}

function codeFailed(data) { return !!data.code && data.code !== '0x00000000'; }

function fillRow(entry) {
  const { data, tr, cells } = entry;
  tr.className = 'row ' + statusClass(data) + (state.selected === data.name ? ' selected' : '');
  cells.status.textContent = data.status_text || (data.status === null ? '–' : String(data.status));
  cells.code.textContent = data.code_name || data.code || '–';
  if (codeFailed(data) !== cells.code.classList.contains('failed')) cells.code.classList.toggle('failed');
  cells.changed.textContent = timeText(data.changed);
  cells.changes.textContent = String(data.changes);
}

// One row as the template gives it: cloning it is much cheaper than building each cell.
const ROW = (() => {
  const row = element('div', 'row');
  row.setAttribute('role', 'row');
  for (const name of ['name', 'status', 'code', 'changed', 'changes']) {
    const node = element('span', name);
    node.setAttribute('role', 'cell');
    row.append(node);
  }
  return row;
})();

function makeRow(data) {
  const tr = ROW.cloneNode(true);
  tr.dataset.name = data.name;
  tr.dataset.ref = data.ref;
  const [name, status, code, changed, changes] = tr.children;
  name.textContent = data.system && data.name.startsWith(data.system + '::') ? data.name.slice(data.system.length + 2) : data.name;
  name.title = data.name;
  const entry = { data, tr, cells: { status, code, changed, changes } };
  fillRow(entry);
  return entry;
}

function groupFor(system, fragment) {
  let group = state.groups.get(system);
  if (!group) {
    group = element('section', 'system');
    group.setAttribute('role', 'rowgroup');
    const head = element('div', 'system-head', system || '(no system)');
    head.setAttribute('role', 'rowheader');
    group.append(head);
    state.groups.set(system, group);
    fragment.append(group);
  }
  return group;
}

function renderList(rows) {
  const table = $('connections');
  for (const group of state.groups.values()) group.remove();
  state.groups.clear();
  state.rows.clear();
  const fragment = document.createDocumentFragment();
  for (const data of rows) {
    const entry = makeRow(data);
    state.rows.set(data.name, entry);
    groupFor(data.system, fragment).append(entry.tr);
  }
  table.append(fragment);
  applyFilter();
  summarize();
}

function summarize() {
  const counts = Object.fromEntries(STATUSES.map((status) => [status, 0]));
  for (const { data } of state.rows.values()) {
    if (data.status_text in counts) counts[data.status_text] += 1;
  }
  const summary = $('summary');
  summary.replaceChildren(
    element('span', '', `${state.rows.size} connections`),
    ...STATUSES.map((status) => element('span', 'count-' + status, `${counts[status]} ${status}`)));
}

// Changes come in batches; the table takes them once per frame, so a storm of changes costs
// one layout a frame however many there are.
function queueChanges(rows) {
  for (const data of rows) state.pending.set(data.name, data);
  if (state.listed && !state.frame) state.frame = requestAnimationFrame(applyChanges);
}

function applyChanges() {
  state.frame = 0;
  for (const [name, data] of state.pending) {
    const entry = state.rows.get(name);
    // A change older than what the list showed is left out.
    if (!entry || data.changes < entry.data.changes) continue;
    entry.data = data;
    fillRow(entry);
    if (state.selected === name) refreshNotifications();
  }
  state.pending.clear();
  summarize();
}

// --- the filter: with * or ? a pattern over the whole name, otherwise a part of it ---

function matcher(text) {
  const pattern = text.trim().toLowerCase();
  if (!pattern) return () => true;
  if (!/[*?]/.test(pattern)) return (name) => name.toLowerCase().includes(pattern);
  const source = pattern.replace(/[.+^${}()|[\]\\]/g, '\\$&').replace(/\*/g, '.*').replace(/\?/g, '.');
  const expression = new RegExp('^' + source + '$');
  return (name) => expression.test(name.toLowerCase());
}

function applyFilter() {
  const matches = matcher(state.filter);
  const shown = new Map();
  for (const [name, entry] of state.rows) {
    const visible = matches(name);
    if (entry.tr.hidden === visible) entry.tr.hidden = !visible;
    if (visible) shown.set(entry.data.system, true);
  }
  for (const [system, group] of state.groups) {
    if (group.hidden === shown.has(system)) group.hidden = !shown.has(system);
  }
}

// --- details ---

function property(list, label, value) {
  list.append(element('dt', '', label), element('dd', '', value === undefined || value === null ? '–' : value));
}

async function showDetails(name) {
  state.rows.get(state.selected)?.tr.classList.remove('selected');
  state.selected = name;
  state.rows.get(name)?.tr.classList.add('selected');
  $('details').hidden = false;
  $('details-name').textContent = name;
  try {
    const details = await getJson('/api/connection?name=' + encodeURIComponent(name));
    if (state.selected !== name) return;
    const p = details.properties || {};
    const list = $('details-properties');
    list.replaceChildren();
    property(list, 'REF', details.ref);
    property(list, 'status', p.status_text || p.status);
    property(list, 'enabled', p.enabled === undefined ? undefined : (p.enabled ? 'yes' : 'no'));
    property(list, 'address', p.address);
    property(list, 'type', p.type);
    property(list, 'interface', p.interface);
    property(list, 'cycle', p.cycle_ms === undefined ? undefined : p.cycle_ms + ' ms');
    property(list, 'driver', p.driver);
    property(list, 'code', details.code_name || details.code);
    const parameters = $('details-parameters').tBodies[0];
    parameters.replaceChildren();
    for (const [key, value] of Object.entries(p.parameters || {})) {
      const tr = element('tr');
      tr.append(element('td', '', key), element('td', '', value));
      parameters.append(tr);
    }
    $('address').value = p.address || '';
    renderNotifications(details.notifications || []);
  } catch (error) {
    say(`${name}: ${error.message}`);
  }
}

function renderNotifications(list) {
  const target = $('details-notifications');
  target.replaceChildren(...list.slice().reverse().map((notice) =>
    element('li', '', `${timeText(notice.time)}  ${notice.status_text || notice.status}  ${notice.code_name || notice.code || ''}`)));
}

let notificationsTimer = 0;
function refreshNotifications() {
  if (notificationsTimer) return;
  notificationsTimer = setTimeout(async () => {
    notificationsTimer = 0;
    if (!state.selected) return;
    try {
      const details = await getJson('/api/connection?name=' + encodeURIComponent(state.selected));
      renderNotifications(details.notifications || []);
    } catch (error) { /* the next change tries again */ }
  }, 300);
}

async function showJournal() {
  try {
    const journal = await getJson('/api/journal?since=' + state.journalMark);
    $('journal').replaceChildren(...journal.calls.map((call) =>
      element('li', 'call', `${call.operation} ${call.arguments} → ${call.result_name || call.result}`)));
  } catch (error) {
    say(`journal: ${error.message}`);
  }
}

async function markJournal() {
  try { state.journalMark = (await getJson('/api/journal?since=0')).next; } catch (error) { /* keep the old mark */ }
}

async function act(label, path, body) {
  if (!state.selected) return;
  const name = state.selected;
  await markJournal();
  try {
    const answer = await change(path, Object.assign({ name }, body));
    say(`${label} ${name}: ${answer.result_name || 'done'}`, true);
  } catch (error) {
    say(`${label} ${name}: ${error.message}`);
  }
  await showJournal();
  if (state.selected === name) showDetails(name);
}

// --- the event stream ---

function connectEvents() {
  const live = $('live');
  const events = new EventSource('/api/events');
  // A stream the server opened (first, or again after it dropped a slow one) starts with
  // hello: the list is read again then, so nothing that changed in between is missed.
  events.addEventListener('hello', async () => {
    live.dataset.state = 'live';
    live.textContent = 'live';
    state.listed = false;
    try {
      const list = await getJson('/api/connections');
      renderList(list.rows);
      state.listed = true;
      if (state.pending.size) queueChanges([]);
    } catch (error) {
      say(`list: ${error.message}`);
    }
  });
  events.addEventListener('changes', (event) => queueChanges(JSON.parse(event.data).rows));
  events.onerror = () => {
    live.dataset.state = 'connecting';
    live.textContent = 'reconnecting…';
  };
}

async function start() {
  takeTokenFromAddress();
  connectEvents();  // at once: the list follows the stream's hello
  try {
    state.session = await getJson('/api/session');
  } catch (error) {
    say(`session: ${error.message}`);
    return;
  }
  const readOnly = state.session.read_only;
  $('controls').hidden = readOnly;
  $('token-box').hidden = readOnly || !!token();
  $('token').addEventListener('change', (event) => {
    sessionStorage.setItem(TOKEN_KEY, event.target.value.trim());
  });
  let filterTimer = 0;
  $('filter').addEventListener('input', (event) => {
    clearTimeout(filterTimer);
    filterTimer = setTimeout(() => { state.filter = event.target.value; applyFilter(); }, 80);
  });
  $('connections').addEventListener('click', (event) => {
    const tr = event.target.closest('.row');
    if (tr) showDetails(tr.dataset.name);
  });
  $('close-details').addEventListener('click', () => {
    state.rows.get(state.selected)?.tr.classList.remove('selected');
    state.selected = null;
    $('details').hidden = true;
  });
  $('enable').addEventListener('click', () => act('enable', '/api/mode', { enabled: true }));
  $('disable').addEventListener('click', () => act('disable', '/api/mode', { enabled: false }));
  $('set-status').addEventListener('click', () => act('status', '/api/status', { status: $('plant-status').value }));
  $('address-form').addEventListener('submit', (event) => {
    event.preventDefault();
    act('address', '/api/address', { address: $('address').value });
  });
  $('parameter-form').addEventListener('submit', (event) => {
    event.preventDefault();
    const text = $('parameter').value;
    const equals = text.indexOf('=');
    if (equals <= 0) return say('parameter: write it as key=value');
    act('parameter', '/api/parameters', { parameters: { [text.slice(0, equals)]: text.slice(equals + 1) } });
  });
}

start();
