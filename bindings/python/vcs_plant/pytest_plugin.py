"""A pytest plugin with a `plant` fixture: the simulated plant with the plug-in loaded.

Load it with `-p vcs_plant.pytest_plugin` or `pytest_plugins = ["vcs_plant.pytest_plugin"]`.
The plant is vcs-host's built-in one unless the test is marked:

    @pytest.mark.plant(plant_file="press_line.json")      # or plant={...}, wait_limit=0.2
    def test_alarm(plant): ...

At the end the fixture ends what it handed out and fails the test when the module or the
runtime still held something of it.
"""

import pytest

from vcs_plant import Plant


def pytest_configure(config):
    config.addinivalue_line("markers", "plant(plant=None, plant_file=None, wait_limit=2.0): the plant to start")


@pytest.fixture
def plant(request):
    marker = request.node.get_closest_marker("plant")
    started = Plant(**(marker.kwargs if marker else {}))
    yield started
    report = started.close()
    if report:
        pytest.fail("the plant's end: " + report, pytrace=False)
