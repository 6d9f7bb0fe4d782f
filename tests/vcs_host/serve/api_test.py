"""The status server's JSON API, against `vcs-host serve` on the fixture plant.

Usage: api_test.py VCS-HOST MODULE PLANT (run by ctest with Debian's python3)."""
import http.client
import json
import re
import socket
import subprocess
import sys
import time
import unittest
import urllib.parse

BINARY, MODULE, PLANT = sys.argv[1:4]
HOSTILE = "UTILITIES::<img src=x onerror=alert(1)>"


class Server:
    """One `vcs-host serve` on a free loopback port."""

    def __init__(self, serve_args=()):
        self.process = subprocess.Popen(
            [BINARY, "--module", MODULE, "--plant", PLANT, "serve", "--listen", "127.0.0.1:0", *serve_args],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        match = re.search(r"status page: http://127\.0\.0\.1:(\d+)/#token=([0-9a-f]+)", line)
        if not match:
            self.process.kill()
            raise RuntimeError("vcs-host serve did not start: " + line + self.process.stderr.read())
        self.port = int(match.group(1))
        self.token = match.group(2)
        self.host = "127.0.0.1:%d" % self.port

    def request(self, method, path, body=None, headers=None, raw=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        sent = dict(headers or {})
        data = raw if raw is not None else (json.dumps(body).encode() if body is not None else None)
        if data is not None:
            sent.setdefault("Content-Type", "application/json")
        connection.request(method, path, body=data, headers=sent)
        response = connection.getresponse()
        text = response.read()
        connection.close()
        return response.status, json.loads(text) if text else None

    def get(self, path, headers=None):
        return self.request("GET", path, headers=headers)

    def change(self, path, body, **headers):
        sent = {"X-Vcs-Token": self.token}
        sent.update({key.replace("_", "-"): value for key, value in headers.items()})
        return self.request("POST", path, body, sent)

    def journal_since(self, mark):
        return [call for call in self.get("/api/journal?since=%d" % mark)[1]["calls"]]

    def mark(self):
        return self.get("/api/journal")[1]["next"]

    def stop(self):
        self.process.send_signal(2)
        code = self.process.wait(timeout=10)
        self.process.stdout.close()
        self.process.stderr.close()
        return code


def setUpModule():
    global SERVER
    SERVER = Server()


def tearDownModule():
    assert SERVER.stop() == 0


def quoted(name):
    return urllib.parse.quote(name, safe="")


class ListAndDetails(unittest.TestCase):
    def test_list_rows_carry_the_json_fields_with_one_type_each(self):
        status, body = SERVER.get("/api/connections")
        self.assertEqual(status, 200)
        self.assertEqual(len(body["rows"]), 12)
        for row in body["rows"]:
            self.assertRegex(row["ref"], r"^\d+\.20\.\d+\.0\.0\.0$")
            self.assertIsInstance(row["name"], str)
            self.assertEqual(row["system"], row["name"].split("::")[0])
            self.assertIsInstance(row["status"], int)
            self.assertIn(row["status_text"], ["connected", "connecting", "disturbed", "disabled"])
            self.assertRegex(row["code"], r"^0x[0-9A-F]{8}$")
            self.assertIsInstance(row["code_name"], str)
            self.assertIsInstance(row["changes"], int)
            self.assertTrue(row["changed"] is None or isinstance(row["changed"], str))
        names = [row["name"] for row in body["rows"]]
        self.assertEqual(names[:2], ["PLANT1::PRESS_PLC", "PLANT1::WELD_ROBOT"])
        self.assertIn(HOSTILE, names)

    def test_filter(self):
        cases = [("PLANT2::*", 4), ("*PLC", 4), ("plc", 4), ("PLANT?::*PLC", 4), ("*camera*", 1), ("<img", 1), ("NOTHING", 0), ("", 12)]
        for pattern, count in cases:
            with self.subTest(pattern=pattern):
                _, body = SERVER.get("/api/connections?filter=" + quoted(pattern))
                self.assertEqual(len(body["rows"]), count)

    def test_details_are_the_modules_read_with_the_last_notifications(self):
        status, body = SERVER.get("/api/connection?name=" + quoted("PLANT1::CONVEYOR_PLC"))
        self.assertEqual(status, 200)
        self.assertEqual(body["ref"], "1.20.3.0.0.0")
        self.assertEqual(body["code_name"], "S_OK")
        properties = body["properties"]
        self.assertIs(properties["enabled"], True)
        self.assertEqual(properties["parameters"], {"ip": "192.168.10.40", "rack": "0", "slot": "1"})
        self.assertEqual(properties["address"], "192.168.10.40")
        self.assertIsInstance(properties["cycle_ms"], int)
        self.assertEqual(properties["status_text"], "connected")
        self.assertEqual(body["notifications"][0]["status_text"], "connected")  # the subscription's first
        self.assertEqual(SERVER.get("/api/connection?name=1.20.3.0.0.0")[1]["name"], "PLANT1::CONVEYOR_PLC")

    def test_session_says_what_the_server_serves(self):
        status, body = SERVER.get("/api/session")
        self.assertEqual((status, body["read_only"], body["connections"], body["pattern"]), (200, False, 12, "*"))


class Errors(unittest.TestCase):
    """Every error is an HTTP status with the code and its name in a JSON body."""

    def check(self, answer, status, code_name):
        got_status, body = answer
        self.assertEqual((got_status, body["code_name"]), (status, code_name), body)
        self.assertEqual(body["event"], "error")
        self.assertEqual(body["status"], status)
        self.assertRegex(body["code"], r"^0x[0-9A-F]{8}$")
        self.assertTrue(body["error"])

    def test_table(self):
        name = "PLANT1::PRESS_PLC"
        token = SERVER.token
        cases = [
            ("unknown connection", SERVER.get("/api/connection?name=" + quoted("PLANT1::NOPE")), 404, "NAME_NOT_RESOLVED"),
            ("no name", SERVER.get("/api/connection"), 400, "CF_R_INVALID_ARGUMENTS"),
            ("unknown path", SERVER.get("/api/nothing"), 404, "CF_R_NO_INTERFACE"),
            ("journal mark no number", SERVER.get("/api/journal?since=x"), 400, "CF_R_INVALID_ARGUMENTS"),
            ("no token", SERVER.request("POST", "/api/mode", {"name": name, "enabled": False}), 401, "RT_ACCESS_DENIED"),
            ("wrong token", SERVER.request("POST", "/api/mode", {"name": name, "enabled": False},
                                           {"X-Vcs-Token": "0" * len(token)}), 403, "RT_ACCESS_DENIED"),
            ("token one longer", SERVER.request("POST", "/api/mode", {"name": name, "enabled": False},
                                                {"X-Vcs-Token": token + "0"}), 403, "RT_ACCESS_DENIED"),
            ("other origin", SERVER.change("/api/mode", {"name": name, "enabled": False}, Origin="http://evil.example"),
             403, "RT_ACCESS_DENIED"),
            ("other site", SERVER.change("/api/mode", {"name": name, "enabled": False}, Sec_Fetch_Site="cross-site"),
             403, "RT_ACCESS_DENIED"),
            ("read from another origin", SERVER.get("/api/connections", {"Origin": "http://evil.example"}),
             403, "RT_ACCESS_DENIED"),
            ("another host name", SERVER.get("/api/connections", {"Host": "attacker.example:%d" % SERVER.port}),
             403, "RT_ACCESS_DENIED"),
            ("not JSON", SERVER.request("POST", "/api/mode", raw=b"{", headers={"X-Vcs-Token": token}),
             400, "CF_R_INVALID_ARGUMENTS"),
            ("not a JSON body type", SERVER.request("POST", "/api/mode", raw=b"{}",
                                                    headers={"X-Vcs-Token": token, "Content-Type": "text/plain"}),
             415, "CF_R_INVALID_ARGUMENTS"),
            ("enabled no boolean", SERVER.change("/api/mode", {"name": name, "enabled": "no"}), 400, "CF_R_INVALID_ARGUMENTS"),
            ("disable unknown", SERVER.change("/api/mode", {"name": "PLANT1::NOPE", "enabled": False}),
             404, "NAME_NOT_RESOLVED"),
            ("address no text", SERVER.change("/api/address", {"name": name, "address": 5}), 400, "CF_R_INVALID_ARGUMENTS"),
            ("parameter no text", SERVER.change("/api/parameters", {"name": name, "parameters": {"rack": 1}}),
             400, "CF_R_INVALID_ARGUMENTS"),
            ("status of a switched-off one", SERVER.change("/api/status", {"name": "PLANT2::SPARE_PLC", "status": "disturbed"}),
             409, "CF_R_INVALID_OBJECT_STATE"),
            ("status unknown", SERVER.change("/api/status", {"name": name, "status": "exploded"}), 400,
             "CF_R_INVALID_ARGUMENTS"),
            ("body too large", SERVER.request("POST", "/api/address", raw=b" " * (65 * 1024),
                                              headers={"X-Vcs-Token": token}), 413, "CF_R_INVALID_ARGUMENTS"),
        ]
        for label, answer, status, code_name in cases:
            with self.subTest(label):
                self.check(answer, status, code_name)
        # None of them reached the runtime as a change.
        self.assertEqual(SERVER.get("/api/connection?name=" + quoted(name))[1]["properties"]["enabled"], True)

    def test_a_runtime_failure_keeps_its_code(self):
        # The runtime answers an unknown parameter key with a row of its own.
        answer = SERVER.change("/api/parameters", {"name": "PLANT1::PRESS_PLC", "parameters": {"nosuchkey": "1"}})
        self.assertGreaterEqual(answer[0], 400, answer)
        self.assertNotEqual(answer[1]["code_name"], "S_OK")
        self.assertIn("completion", answer[1])


class Changes(unittest.TestCase):
    def test_disable_and_enable_reach_the_runtime_and_the_list(self):
        name = "PLANT2::MIXER_DRIVE"
        ref = SERVER.get("/api/connections?filter=" + quoted(name))[1]["rows"][0]["ref"]
        mark = SERVER.mark()
        status, body = SERVER.change("/api/mode", {"name": name, "enabled": False})
        self.assertEqual((status, body["event"], body["result_name"]), (200, "completion", "S_OK"))
        self.assertIn(("Disable", ref), [(c["operation"], c["arguments"]) for c in SERVER.journal_since(mark)])
        row = self.wait_for_row(name, lambda row: row["status_text"] == "disabled")
        self.assertEqual(row["changes"], 1)
        self.assertEqual(SERVER.change("/api/mode", {"name": name, "enabled": True})[0], 200)
        self.wait_for_row(name, lambda row: row["status_text"] == "connected")

    def test_address_and_parameters(self):
        name = "UTILITIES::POWER_METER"
        self.assertEqual(SERVER.change("/api/address", {"name": name, "address": "10.9.9.9:502"})[0], 200)
        self.assertEqual(SERVER.change("/api/parameters", {"name": name, "parameters": {"unit": "7"}})[0], 200)
        properties = SERVER.get("/api/connection?name=" + quoted(name))[1]["properties"]
        self.assertEqual(properties["address"], "10.9.9.9:502")
        self.assertEqual(properties["parameters"]["unit"], "7")

    def test_the_simulated_plants_status_switch(self):
        name = "UTILITIES::CHILLER"
        self.assertEqual(SERVER.change("/api/status", {"name": name, "status": "disturbed"})[0], 200)
        self.wait_for_row(name, lambda row: row["status_text"] == "disturbed")
        self.assertEqual(SERVER.change("/api/status", {"name": name, "status": "connected"})[0], 200)
        self.wait_for_row(name, lambda row: row["status_text"] == "connected")

    def wait_for_row(self, name, condition):
        deadline = time.monotonic() + 5
        while True:
            rows = SERVER.get("/api/connections?filter=" + quoted(name))[1]["rows"]
            if rows and condition(rows[0]):
                return rows[0]
            if time.monotonic() > deadline:
                self.fail("%s never got there: %s" % (name, rows))
            time.sleep(0.05)


class EventStream(unittest.TestCase):
    def open_stream(self):
        stream = socket.create_connection(("127.0.0.1", SERVER.port), timeout=5)
        stream.sendall(b"GET /api/events HTTP/1.1\r\nHost: %s\r\n\r\n" % SERVER.host.encode())
        return stream

    def read_events(self, stream, until, seconds=5):
        """Events as (name, data) until until(events) holds; the chunked framing is skipped."""
        text = b""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            text += stream.recv(65536)
            events = [(m.group(1), json.loads(m.group(2)))
                      for m in re.finditer(rb"event: (\w+)\r?\ndata: (\{.*?\})\n", text)]
            events = [(name.decode(), data) for name, data in events]
            if until(events):
                return events
        self.fail("the stream did not deliver: %r" % text[-500:])

    def test_hello_then_changes_batched_per_connection(self):
        stream = self.open_stream()
        try:
            self.read_events(stream, lambda events: any(name == "hello" for name, _ in events))
            name = "PLANT1::PRESS_PLC"
            # Many changes of one connection in a moment: a batch sends it once, as it is now.
            for status in ["disturbed", "connecting", "disturbed", "connecting"] * 5 + ["disturbed"]:
                SERVER.change("/api/status", {"name": name, "status": status})
            events = self.read_events(stream, lambda events: any(
                row["name"] == name and row["status_text"] == "disturbed" and row["changes"] >= 21
                for event, data in events if event == "changes" for row in data["rows"]))
            batches = [data for event, data in events if event == "changes"]
            self.assertLess(len(batches), 21)
            for batch in batches:
                names = [row["name"] for row in batch["rows"]]
                self.assertEqual(len(names), len(set(names)))
            SERVER.change("/api/status", {"name": name, "status": "connected"})
        finally:
            stream.close()

    def wait_for_open_streams(self, count):
        deadline = time.monotonic() + 10
        while SERVER.get("/api/session")[1]["event_streams"] != count:
            self.assertLess(time.monotonic(), deadline, "the streams did not come to %d" % count)
            time.sleep(0.2)

    def test_the_number_of_streams_is_bounded(self):
        self.wait_for_open_streams(0)
        streams = [self.open_stream() for _ in range(8)]
        try:
            for stream in streams:
                self.read_events(stream, lambda events: any(name == "hello" for name, _ in events))
            status, body = SERVER.get("/api/events")
            self.assertEqual((status, body["code_name"]), (503, "CF_R_INVALID_OBJECT_STATE"))
        finally:
            for stream in streams:
                stream.close()
        # Streams whose clients went away give their places back (within a keep-alive period).
        self.wait_for_open_streams(0)


class ReadOnly(unittest.TestCase):
    def test_serves_no_change_at_all(self):
        server = Server(serve_args=["--read-only"])
        try:
            self.assertIs(server.get("/api/session")[1]["read_only"], True)
            mark = server.mark()
            name = "PLANT1::PRESS_PLC"
            for path, body in [("/api/mode", {"name": name, "enabled": False}),
                               ("/api/address", {"name": name, "address": "1.2.3.4"}),
                               ("/api/parameters", {"name": name, "parameters": {"rack": "9"}}),
                               ("/api/status", {"name": name, "status": "disturbed"})]:
                with self.subTest(path):
                    status, answer = server.change(path, body)
                    self.assertEqual((status, answer["code_name"]), (405, "RT_ACCESS_DENIED"))
            self.assertEqual(server.journal_since(mark), [])
            self.assertEqual(server.get("/api/connections?filter=" + quoted(name))[1]["rows"][0]["status_text"],
                             "connected")
        finally:
            self.assertEqual(server.stop(), 0)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
