// The two runs of DravelinBench.exe.
#pragma once

namespace bench {

// Every row of the table, figure beside floor; `smoke`: few repetitions.
int RunBench(bool smoke);
// `announcements` announcements against the real partners with every check;
// non-zero when something was lost, a box showed or a count grew.
int RunSoak(int announcements);

} // namespace bench
