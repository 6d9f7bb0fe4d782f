"""The plant fixture from pytest: run with
    PYTHONPATH=<prefix>/lib/vcs-host/python python3 -m pytest -p vcs_plant.pytest_plugin test_plant_tour.py
"""

import pytest

from vcs_plant import ModuleError

PRESS_LINE = {
    "systems": [{"id": 1, "name": "PRESS"}],
    "connections": [{"system": "PRESS", "name": "PRESS_PLC", "address": "10.0.1.10"}],
}


@pytest.mark.plant(plant=PRESS_LINE)
def test_status_changes_faults_and_the_journal(plant):
    # A request and its rows, as plain dicts.
    (row,) = plant.client.status(["PRESS::PRESS_PLC"])
    assert row["status_name"] == "connected"

    # A status change, seen by a subscription within two seconds.
    watch = plant.client.subscribe(["PRESS::PRESS_PLC"])
    plant.set_status("PRESS::PRESS_PLC", "disturbed")
    watch.wait_for("PRESS::PRESS_PLC", "disturbed", timeout=2)

    # The runtime fails the next status read; the client gets the failure as an exception.
    plant.fault("ReadStatus", "failed", code="RT_NOT_CONNECTED")
    with pytest.raises(ModuleError) as failed:
        plant.client.status(["PRESS::PRESS_PLC"])
    assert failed.value.code != 0 and failed.value.name

    # What the module asked of the runtime.
    assert [call["operation"] for call in plant.journal()].count("ReadStatus") == 2
