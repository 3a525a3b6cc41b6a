"""The time to the first output of a link, against a floor page."""

import statistics
import sys

from .common import PageTest, golden


class FirstOutput(PageTest):
    """The time from navigation to the first output for a link that runs
    bitops 12 10, against a floor page of the same site, alternated in one
    browser session: the link's median within 1.25 times the floor's."""

    RUNS = 11
    # A burst of load elsewhere on the machine can slow one round's link runs
    # more than its floor runs. A slower page stays slower in every round, so
    # a second and a third round are taken before the link is judged slow.
    ROUNDS = 3

    def first_output(self, url):
        self.browser.get(url)
        return self.wait_for(lambda: self.browser.execute_script(
            "return window.bitcraftFirstOutput"))

    def round_of_runs(self, link, floor):
        """The medians (link, floor) of RUNS loads of each, alternated."""
        times = {link: [], floor: []}
        for _ in range(self.RUNS):
            for url in (link, floor):
                times[url].append(self.first_output(url))
        print(f"link: {sorted(round(t, 1) for t in times[link])}\n"
              f"floor: {sorted(round(t, 1) for t in times[floor])}", file=sys.stderr)
        return statistics.median(times[link]), statistics.median(times[floor])

    def test_first_output_within_one_and_a_quarter_times_the_floor(self):
        link = f"{self.url}?program=bitops&args=12+10"
        floor = f"{self.site}/floor.html"
        self.first_output(link)  # warm, as a second visit is
        self.first_output(floor)
        for _ in range(self.ROUNDS):
            link_median, floor_median = self.round_of_runs(link, floor)
            print(f"first output, median of {self.RUNS}: link {link_median:.1f} ms, "
                  f"floor {floor_median:.1f} ms, ratio {link_median / floor_median:.2f}",
                  file=sys.stderr)
            if link_median <= 1.25 * floor_median:
                break
        self.browser.get(link)
        self.wait_for(lambda: self.status() == "0")
        self.assertEqual(self.pane(), golden("bitops_12_10.txt"))
        # Where the time goes, for the record: each file's fetch, from
        # navigation.
        where = self.browser.execute_script("""
            return performance.getEntriesByType('resource').map((e) =>
                `${e.name.split('/').pop()} ${e.startTime.toFixed(1)}-${e.responseEnd.toFixed(1)}`)
              .concat(performance.getEntriesByType('mark').map((m) => `${m.name} ${m.startTime.toFixed(1)}`))
              .concat([`first output ${window.bitcraftFirstOutput.toFixed(1)}`]);""")
        print("one link load, ms from navigation: " + "; ".join(where), file=sys.stderr)
        self.assertLessEqual(link_median, 1.25 * floor_median)

