"""The Python binding of the plant fixture: plain results, errors as exceptions, notifications
through a queue, and nothing of the module running into Python after the plant's end."""

import gc
import threading
import time

import pytest

from vcs_plant import FixtureError, ModuleError, Plant, WaitFailed, STATUSES

SMALL = {
    "systems": [{"id": 1, "name": "LINE"}, {"id": 2, "name": "YARD"}],
    "connections": [
        {"system": "LINE", "name": "PRESS", "address": "10.0.0.1", "parameters": {"rack": "0", "slot": "1"}},
        {"system": "LINE", "name": "ROBOT", "address": "10.0.0.2", "status": "disturbed"},
        {"system": "YARD", "name": "GATE", "address": "10.0.0.3", "enabled": False},
    ],
}


@pytest.mark.plant(plant=SMALL)
def test_requests_give_rows_of_plain_values(plant):
    rows = plant.client.status(["LINE::PRESS", "LINE::ROBOT", "YARD::GATE"])
    assert [(row["name"], row["status"], row["status_name"]) for row in rows] == [
        ("LINE::PRESS", 2, "connected"), ("LINE::ROBOT", 3, "disturbed"), ("YARD::GATE", 0, "disabled")]
    assert all(row["code"] == 0 and row["code_name"] == "S_OK" for row in rows)

    (press,) = plant.client.read(["LINE::PRESS"])
    assert press["properties"]["address"] == "10.0.0.1"
    assert press["ref"] == "1.20.1.0.0.0"
    assert [row["name"] for row in plant.client.find(["LINE"], "R*")] == ["LINE::ROBOT"]

    plant.client.set_mode(["LINE::PRESS"], False)
    assert plant.status_of("LINE::PRESS") == STATUSES["disabled"]
    plant.client.set_address("LINE::ROBOT", "10.9.9.9")
    plant.client.set_parameters("LINE::ROBOT", {"slot": "4"})
    calls = {call["operation"]: call for call in plant.journal()}
    assert calls["WriteAddress"]["connections"] == ["LINE::ROBOT"]
    assert calls["WriteAddress"]["address"] == "10.9.9.9"
    assert calls["WriteParameters"]["parameters"] == {"slot": "4"}
    assert calls["Disable"]["result"] == 0


@pytest.mark.plant(plant=SMALL)
@pytest.mark.parametrize("make_failure, name", [
    (lambda plant: plant.client.status([]), "CF_R_INVALID_ARGUMENTS"),
    (lambda plant: (plant.fault("ReadStatus", "failed", code="RT_NOT_CONNECTED"),
                    plant.client.status(["LINE::PRESS"])), None),
    (lambda plant: (plant.fault("GetConnectionInterface", "service-missing"),
                    plant.client.status(["LINE::PRESS"])), None),
])
def test_a_failed_request_raises_module_error_with_code_and_name(plant, make_failure, name):
    with pytest.raises(ModuleError) as raised:
        make_failure(plant)
    error = raised.value
    assert isinstance(error.code, int) and error.code != 0
    assert error.name and error.name in str(error)
    if name:
        assert error.name == name
    assert plant.client.status(["LINE::PRESS"])[0]["code"] == 0  # the fault played once


@pytest.mark.plant(plant=SMALL, wait_limit=0.1)
def test_an_unanswered_call_ends_at_the_modules_wait_limit(plant):
    plant.fault("ReadStatus", "unanswered")
    with pytest.raises(ModuleError):
        plant.client.status(["LINE::PRESS"], timeout=2)


@pytest.mark.plant(plant=SMALL)
def test_notifications_follow_status_changes_and_faults(plant):
    watch = plant.client.subscribe(["LINE::PRESS", "LINE::ROBOT"])
    first = watch.next(timeout=2)
    assert first["callback"] == "OnDataChanged"
    plant.set_status("LINE::PRESS", "disturbed")
    changed = watch.wait_for("LINE::PRESS", "disturbed", timeout=2)
    assert [(row["name"], row["status_name"]) for row in changed["rows"]] == [("LINE::PRESS", "disturbed")]

    # A status read answered late does not hold the notifications up.
    plant.fault("ReadStatus", "late", delay=0.3)
    late = plant.client.status(["LINE::ROBOT"], wait=False)
    plant.set_status("LINE::ROBOT", "connected")
    watch.wait_for("LINE::ROBOT", "connected", timeout=2)
    assert not late.done
    assert late.result(timeout=2)[0]["name"] == "LINE::ROBOT"

    # A subscription the runtime refuses reports its failure as its one notification.
    plant.fault("SubscribeTags", "refused", code="RT_ACCESS_DENIED")
    refused = plant.client.subscribe(["YARD::GATE"])
    with pytest.raises(ModuleError) as raised:
        refused.wait_for("YARD::GATE", "disabled", timeout=2)
    assert raised.value.code != 0 and raised.value.name


@pytest.mark.plant(plant=SMALL)
def test_a_wait_that_runs_out_says_what_arrived_instead(plant):
    watch = plant.client.subscribe(["LINE::PRESS"])
    plant.set_status("LINE::PRESS", "connecting")
    with pytest.raises(WaitFailed, match="arrived instead: .*LINE::PRESS connected.*LINE::PRESS connecting"):
        watch.wait_for("LINE::PRESS", "disturbed", timeout=0.3)
    assert issubclass(WaitFailed, TimeoutError)


@pytest.mark.plant(plant=SMALL)
def test_a_slow_consumer_holds_nothing_up(plant):
    watch = plant.client.subscribe(["LINE::PRESS"])
    watch.next(timeout=2)  # the current value
    statuses = ["disturbed", "connected"] * 100
    seen = []
    waiting = threading.Event()

    def consume():  # slow, and on a thread of its own
        waiting.set()
        for _ in statuses:
            seen.append(watch.next(timeout=10)["rows"][0]["status_name"])
            time.sleep(0.002)

    consumer = threading.Thread(target=consume)
    consumer.start()
    waiting.wait()
    time.sleep(0.05)  # the consumer now waits in the queue: the GIL must be free for this thread
    for status in statuses:
        plant.set_status("LINE::PRESS", status)
    assert plant.client.status(["LINE::PRESS"], timeout=2)[0]["status_name"] == "connected"
    consumer.join(timeout=30)
    assert not consumer.is_alive()
    assert seen == statuses  # every change, in order, however slowly taken


@pytest.mark.plant(plant=SMALL)
def test_a_raising_consumer_leaves_the_module_working(plant):
    watch = plant.client.subscribe(["LINE::PRESS"])

    def consume():
        for notification in iter(lambda: watch.next(timeout=2), None):
            if notification["rows"][0]["status_name"] == "disturbed":
                raise RuntimeError("the consumer gives up")

    plant.set_status("LINE::PRESS", "disturbed")
    with pytest.raises(RuntimeError):
        consume()
    plant.set_status("LINE::PRESS", "connecting")
    assert plant.client.status(["LINE::PRESS"], timeout=2)[0]["status_name"] == "connecting"
    # The fixture's end (checked by the plugin) still finds everything given back.


@pytest.mark.plant(plant=SMALL)
def test_a_dropped_subscription_ends_at_the_runtime(plant):
    watch = plant.client.subscribe(["LINE::PRESS"])
    watch.next(timeout=2)
    del watch
    gc.collect()
    assert plant.journal()[-1]["operation"] == "SubscriptionEnd"
    plant.clear_journal()
    plant.set_status("LINE::PRESS", "disturbed")
    assert plant.wait_idle(2)
    assert [call["operation"] for call in plant.journal()] == []  # nothing delivered, nothing asked


def test_the_end_with_requests_in_flight_leaves_nothing_running():
    plant = Plant(SMALL)
    watch = plant.client.subscribe(["LINE::PRESS"])
    watch.next(timeout=2)
    plant.fault("ReadStatus", "late", delay=0.2, always=True)
    in_flight = [plant.client.status(["LINE::PRESS"], wait=False) for _ in range(3)]
    plant.set_status("LINE::PRESS", "disturbed")

    started = time.monotonic()
    assert plant.close() == ""
    assert time.monotonic() - started < 5
    assert all(request.done for request in in_flight)  # run to their end before the module exited
    queued = watch.waiting
    time.sleep(0.2)
    assert watch.waiting == queued  # nothing arrives after the end
    assert all(request.result(timeout=0)[0]["name"] == "LINE::PRESS" for request in in_flight)
    with pytest.raises(FixtureError):
        plant.client.status(["LINE::PRESS"])
    with pytest.raises(FixtureError):
        watch.add(["LINE::ROBOT"])
    assert plant.close() == ""
    with Plant(SMALL) as again:  # the next plant starts afresh
        assert again.connections == ["LINE::PRESS", "LINE::ROBOT", "YARD::GATE"]


def test_one_plant_at_a_time_and_plant_errors_are_fixture_errors(tmp_path):
    with Plant():
        with pytest.raises(FixtureError, match="running already"):
            Plant()
    broken = tmp_path / "broken.json"
    broken.write_text('{"systems": [{"id": 1}]}')
    with pytest.raises(FixtureError, match="broken.json"):
        Plant(plant_file=str(broken))
    with Plant() as builtin:  # nothing was left running by the refused ones
        assert "PLANT1::PRESS_PLC" in builtin.connections
