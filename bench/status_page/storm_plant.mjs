// A plant for the status page's benchmark: SYSTEMS systems of PER_SYSTEM connections each,
// FLAPPING of them changing their status every PERIOD ms (FLAPPING / PERIOD * 1000 changes a second).
export function stormPlant({ systems = 10, perSystem = 1000, flapping = 1000, periodMs = 1000 } = {}) {
  const plant = { flap_period_ms: periodMs, systems: [], connections: [] };
  const every = Math.max(1, Math.floor((systems * perSystem) / Math.max(1, flapping)));
  let index = 0;
  for (let s = 1; s <= systems; s += 1) {
    const system = `HALL${s}`;
    plant.systems.push({ id: s, name: system });
    for (let c = 1; c <= perSystem; c += 1, index += 1) {
      const ip = `10.${s}.${Math.floor(c / 250)}.${c % 250}`;
      plant.connections.push({
        system, name: `DEVICE_${String(c).padStart(4, '0')}`, number: c, address: ip,
        flapping: index % every === 0 && index / every < flapping,
        parameters: { ip, rack: '0', slot: String(c % 8) },
      });
    }
  }
  return plant;
}
