"""The JUnit report of `vcs-host test`, read the way CI systems read it: with junitparser.

Usage: junit_report_check.py VCS_HOST MODULE SCENARIO_FILE
The scenario file (fixtures/mixed_results.scenario) has one passing and two failing cases,
named with markup and non-ASCII characters.
"""
import os
import subprocess
import sys
import tempfile
import unittest

from junitparser import Error, Failure, JUnitXml

HOST, MODULE, SCENARIO = sys.argv[1:4]


def run_scenarios(report):
    env = {k: v for k, v in os.environ.items() if k != "VCS_TRACE"}
    return subprocess.run(
        [HOST, "--module", MODULE, "--flap-period", "0", "test", SCENARIO, "--junit", report],
        env=env, capture_output=True, text=True, timeout=60, check=False)


class JUnitReportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.report = os.path.join(cls.folder.name, "report.xml")
        cls.run_result = run_scenarios(cls.report)
        cls.xml = JUnitXml.fromfile(cls.report)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def suite(self):
        suites = list(self.xml)
        self.assertEqual(len(suites), 1)
        return suites[0]

    def test_counts_match_the_run(self):
        self.assertEqual(self.run_result.returncode, 1, self.run_result.stderr)
        self.assertEqual((self.xml.tests, self.xml.failures, self.xml.errors), (3, 2, 0))
        suite = self.suite()
        self.assertEqual(suite.name, "mixed_results")
        self.assertEqual((suite.tests, suite.failures, suite.errors, suite.skipped), (3, 2, 0, 0))
        self.assertGreater(suite.time, 0.0)

    def test_cases_carry_their_names_results_and_output(self):
        cases = list(self.suite())
        self.assertEqual([case.name for case in cases], [
            'passes <quickly> & "quietly"',
            "Förderband 工場 waits for a status that never comes",
            "a read <fails>",
        ])
        self.assertTrue(all(case.classname == "mixed_results" for case in cases))
        passed, waited, refused = cases
        self.assertTrue(passed.is_passed)
        self.assertEqual(passed.result, [])
        self.assertIn("> status PLANT1::PRESS_PLC", passed.system_out)
        self.assertGreaterEqual(waited.time, 0.2)  # it waited its 200 ms for the notification

        [failure] = waited.result
        self.assertIsInstance(failure, Failure)
        self.assertTrue(failure.message.startswith(
            SCENARIO + ":9: expect-notification PLANT1::PRESS_PLC disturbed within 200: "), failure.message)
        self.assertIn("what arrived: ", failure.message)
        self.assertIn("PLANT1::PRESS_PLC connected 0x00000000", failure.text)

        [failure] = refused.result
        self.assertIsInstance(failure, Failure)
        self.assertNotIsInstance(failure, Error)
        self.assertIn(":13: read: the request ended with 0x80118004 RT_INVALID_ARGUMENT", failure.message)

    def test_a_passing_run_reports_no_failure(self):
        passing = os.path.join(self.folder.name, "passing.scenario")
        with open(passing, "w", encoding="utf-8") as file:
            file.write("case one\n  status PLANT1::PRESS_PLC\n  expect S_OK rows=1\n")
        report = os.path.join(self.folder.name, "passing.xml")
        env = {k: v for k, v in os.environ.items() if k != "VCS_TRACE"}
        result = subprocess.run([HOST, "--module", MODULE, "test", passing, "--junit", report],
                                env=env, capture_output=True, text=True, timeout=60, check=False)
        self.assertEqual(result.returncode, 0, result.stderr)
        xml = JUnitXml.fromfile(report)
        self.assertEqual((xml.tests, xml.failures, xml.errors), (1, 0, 0))
        self.assertTrue(all(case.is_passed for suite in xml for case in suite))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
