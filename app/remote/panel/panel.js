// The tablet panel: it shows the state the program pushes over the
// WebSocket and sends each button as a command to the HTTP interface. From
// another machine the page is opened with ?token=TOKEN: the page keeps it
// and passes it on every call.
"use strict";
const token = new URLSearchParams(location.search).get("token") || "";
const headers = { "Content-Type": "application/json" };
if (token) headers["Authorization"] = "Bearer " + token;
let state = null;

function el(tag, text, cls) {
  const e = document.createElement(tag);
  if (text !== undefined) e.textContent = text;
  if (cls) e.className = cls;
  return e;
}

async function command(name, body) {
  try {
    const r = await fetch("/api/" + name, { method: "POST", headers,
                                           body: JSON.stringify(body || {}) });
    const answer = await r.json();
    document.getElementById("message").textContent = r.ok ? "" : answer.error;
  } catch (e) {
    document.getElementById("message").textContent = "no answer from the program";
  }
}

// The units that are selected, as the desk shows them: main and preview of
// the first selected unit.
function firstSelected() { return state.units.find(u => u.selected && u.connected); }

// The buttons are made once and then only restyled, so that a press never
// lands on a button that is being replaced.
function button(parent, id, onclick) {
  let b = document.getElementById(id);
  if (!b) {
    b = el("button");
    b.id = id;
    b.onclick = onclick;
    parent.appendChild(b);
  }
  return b;
}

function render() {
  if (!state) return;
  document.body.classList.toggle("scanning", state.scanning);
  document.body.classList.toggle("off", state.enabled === false);
  const lead = firstSelected();
  const units = document.getElementById("units");
  state.units.forEach(u => {
    const b = button(units, "unit-" + u.unit, () => {
      const now = state.units.find(x => x.unit === u.unit);
      command(now.selected ? "deselect" : "select", { unit: u.unit });
    });
    b.textContent = u.name || ("Unit " + u.unit);
    b.className = u.selected ? "selected" : "";
    b.disabled = !u.connected;
  });
  const inputs = document.getElementById("inputs");
  state.inputs.forEach((name, i) => {
    const b = button(inputs, "input-" + i, () => command("preview", { input: i }));
    b.textContent = name || ("Input " + i);
    b.classList.toggle("main", !!lead && lead.main === i);
    b.classList.toggle("preview", !!lead && lead.preview === i);
  });
  document.getElementById("take").classList.toggle("running", !!(lead && lead.take));
  const keys = document.getElementById("keys");
  [1, 2, 3, 4, 5].forEach(k => {
    button(keys, "key-" + k, () => command("effect-key", { key: k })).textContent =
      k === 5 ? "Extended" : "Effect " + k;
  });
  const p = state.player;
  document.getElementById("player-state").textContent =
    p.sequence ? "— " + p.sequence + (p.playing ? " playing, " + (p.tick / 10).toFixed(1) + " s" : " loaded") : "";
  const list = document.getElementById("playlist");
  list.replaceChildren(...p.playlist.map((name, i) => {
    const li = el("li", name, p.entry === i + 1 ? "loaded" : "");
    li.onclick = () => command("load", { entry: i + 1 });
    return li;
  }));
}

// A change path such as "unit/3/tally/2" or "player/playing" applied to the
// state kept here.
function apply(path, value) {
  const parts = path.split("/");
  if (parts[0] === "unit") {
    const u = state.units.find(x => x.unit === Number(parts[1]));
    if (!u) return;
    if (parts[2] === "tally") u.tallies[Number(parts[3]) - 1] = value; else u[parts[2]] = value;
  } else if (parts[0] === "player") {
    state.player[parts[1]] = value;
  } else if (parts[0] === "input") {
    state.inputs[Number(parts[1])] = value;
  } else if (parts[0] === "scanning" || parts[0] === "enabled") {
    state[parts[0]] = value;
  }
}

function connect() {
  const scheme = location.protocol === "https:" ? "wss://" : "ws://";
  const ws = new WebSocket(scheme + location.host + "/ws" + (token ? "?token=" + encodeURIComponent(token) : ""));
  const link = document.getElementById("link");
  ws.onopen = () => { link.textContent = "live"; link.className = "link up"; };
  ws.onclose = () => {
    link.textContent = "reconnecting…"; link.className = "link down";
    setTimeout(connect, 1000);
  };
  ws.onmessage = ev => {
    const msg = JSON.parse(ev.data);
    if (msg.event === "state") state = msg.state;
    else if (msg.event === "changes" && state) msg.changes.forEach(c => apply(c.path, c.value));
    render();
  };
}

document.getElementById("cut").onclick = () => command("cut");
document.getElementById("take").onclick = () => command("take");
document.getElementById("play").onclick = () => command("play");
document.getElementById("stop").onclick = () => command("stop");
document.getElementById("stop-holdings").onclick = () => command("stop-holdings");
connect();
