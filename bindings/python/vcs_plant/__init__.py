"""The simulated plant and the connection source, for a client's tests in Python.

    from vcs_plant import Plant

    with Plant() as plant:                      # vcs-host's built-in plant
        rows = plant.client.status(["PLANT1::PRESS_PLC"])
        watch = plant.client.subscribe(["PLANT1::PRESS_PLC"])
        plant.set_status("PLANT1::PRESS_PLC", "disturbed")
        watch.wait_for("PLANT1::PRESS_PLC", "disturbed", timeout=2)

Results are plain values: a request gives a list of rows, each a dict (name, ref, code,
code_name, status, status_name, properties); a notification is a dict with its rows. A
request or call the module fails raises ModuleError with the code and its name; a wait that
runs out raises WaitFailed (a TimeoutError) saying what arrived instead.

The module's threads never run Python code: notifications wait in a queue until the test
takes them, and every wait lets other Python threads run. What the plant handed out may
outlive it; after its end, nothing of the module calls back, and using them raises
FixtureError.
"""

import json

from ._native import FixtureError, WaitFailed, code_name, code_value, status_name, status_value
from . import _native

__all__ = ["Plant", "Client", "Request", "Subscription", "ModuleError", "FixtureError", "WaitFailed",
           "code_name", "code_value", "status_name", "status_value", "STATUSES"]

STATUSES = {name: status_value(name) for name in ("disabled", "connecting", "connected", "disturbed")}
DEFAULT_TIMEOUT = 5.0


class ModuleError(Exception):
    """A call or request the connection source failed: code (an int) and name ("CF_R_FAIL")."""

    def __init__(self, operation, code, reply=None):
        self.operation = operation
        self.code = code
        self.name = code_name(code)
        self.reply = reply
        super().__init__(f"{operation}: 0x{code:08X} {self.name}".rstrip())


def _status(status):
    if isinstance(status, str):
        value = status_value(status)
        if value is None:
            raise ValueError(f"no status {status!r}; one of {', '.join(STATUSES)}")
        return value
    return int(status)


def _checked(operation, reply):
    code = reply["returned"] or reply["result"]
    if code:
        raise ModuleError(operation, code, reply)
    return reply


class Request:
    """A request under way; result() waits for its rows."""

    def __init__(self, operation, native):
        self.operation = operation
        self._native = native

    @property
    def done(self):
        return self._native.done

    def reply(self, timeout=DEFAULT_TIMEOUT):
        """The whole reply as a dict (callback, returned, result, rows, ...), failed or not."""
        return self._native.wait(timeout)

    def result(self, timeout=DEFAULT_TIMEOUT):
        """The rows; ModuleError when the request failed."""
        return _checked(self.operation, self.reply(timeout))["rows"]


class Subscription:
    """A running subscription; notifications are queued until taken."""

    def __init__(self, native):
        self._native = native

    @property
    def waiting(self):
        return self._native.waiting

    def next(self, timeout=DEFAULT_TIMEOUT):
        """The next notification; ModuleError when it reports the subscription's failure."""
        return _checked("subscribe", self._native.next(timeout))

    def wait_for(self, connection, status, timeout=DEFAULT_TIMEOUT):
        """Takes notifications until one shows the connection with the status; that one is returned."""
        return _checked("subscribe", self._native.wait_for(connection, _status(status), timeout))

    def take(self):
        return self._native.take()

    def add(self, items):
        _checked_code("add", self._native.add(list(items)))

    def remove(self, items):
        _checked_code("remove", self._native.remove(list(items)))

    def end(self):
        _checked_code("unsubscribe", self._native.end())


def _checked_code(operation, code):
    if code:
        raise ModuleError(operation, code)


class Client:
    """A client on a connection source of its own. Items are full names or REF texts.

    Each request waits for its rows (wait=False gives the Request instead)."""

    def __init__(self, native):
        self._native = native

    def _request(self, operation, native, wait, timeout):
        request = Request(operation, native)
        return request.result(timeout) if wait else request

    def read(self, items, *, wait=True, timeout=DEFAULT_TIMEOUT):
        return self._request("read", self._native.read(list(items)), wait, timeout)

    def find(self, systems, pattern, *, wait=True, timeout=DEFAULT_TIMEOUT):
        return self._request("find", self._native.find(list(systems), pattern), wait, timeout)

    def status(self, items, *, wait=True, timeout=DEFAULT_TIMEOUT):
        return self._request("status", self._native.status(list(items)), wait, timeout)

    def set_mode(self, items, enabled, *, wait=True, timeout=DEFAULT_TIMEOUT):
        return self._request("mode", self._native.set_mode(list(items), bool(enabled)), wait, timeout)

    def set_address(self, item, address, *, wait=True, timeout=DEFAULT_TIMEOUT):
        return self._request("address", self._native.set_address(item, address), wait, timeout)

    def set_parameters(self, item, parameters, *, wait=True, timeout=DEFAULT_TIMEOUT):
        pairs = list(parameters.items()) if isinstance(parameters, dict) else list(parameters)
        return self._request("parameters", self._native.set_parameters(item, pairs), wait, timeout)

    def subscribe(self, items):
        subscription = self._native.subscribe(list(items))
        _checked_code("subscribe", subscription.result)
        return Subscription(subscription)


class Plant:
    """The simulated runtime with a plant and the plug-in loaded; one at a time per process.

    plant: a dict in the plant-file form, or None for vcs-host's built-in plant; plant_file: a
    plant file instead. wait_limit: how long the module waits for a runtime answer (seconds).
    """

    def __init__(self, plant=None, *, plant_file=None, plugin="", wait_limit=2.0):
        text = json.dumps(plant) if plant is not None else None
        self._native = _native.Fixture(plant_file=plant_file, plant_text=text, plugin=plugin, wait_limit=wait_limit)
        self._client = None

    @property
    def client(self):
        """The plant's own client, made on first use."""
        if self._client is None:
            self._client = self.connect("pytest client")
        return self._client

    def connect(self, name="pytest client"):
        return Client(self._native.connect(name))

    @property
    def connections(self):
        return self._native.connections()

    @property
    def plugin_path(self):
        return self._native.plugin_path

    def set_status(self, connection, status):
        self._native.set_status(connection, _status(status))

    def status_of(self, connection):
        return self._native.status_of(connection)

    def fault(self, operation, kind, *, code=None, parts=2, delay=0.05, always=False):
        """Scripts a fault for the next call of a runtime operation ("ReadStatus", ...): kind is
        one of service-missing, service-null, refused, failed, null-list, unanswered, late,
        in-parts, in-parts-from-threads."""
        if isinstance(code, str):
            code = code_value(code)
        self._native.inject_fault(operation, kind, code=code, parts=parts, delay=delay, always=always)

    def clear_faults(self):
        self._native.clear_faults()

    def journal(self):
        return self._native.journal()

    def clear_journal(self):
        self._native.clear_journal()

    def wait_idle(self, timeout=DEFAULT_TIMEOUT):
        return self._native.wait_idle(timeout)

    def close(self):
        """Ends what the plant handed out, exits the module, stops the runtime; "" when all was
        given back, otherwise what was left."""
        return self._native.shutdown()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False
