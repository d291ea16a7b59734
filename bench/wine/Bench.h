// The two runs of DravelinBench.exe.
#pragma once

namespace bench {

// Every row of the table, figure beside floor; `smoke`: few repetitions.
int RunBench(bool smoke);
// `announcements` announcements against the real partners with every check;
// non-zero when something was lost, a box showed or a count grew. With
// `onFloor`, the same run against the bare floor, to tell the window's growth
// from Wine's.
int RunSoak(int announcements, bool onFloor);

} // namespace bench
