#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "x11.hpp"

namespace bench {

// Proportional resident memory of every process in the group, in MiB: pages
// shared between the processes count once in all.
double group_pss_mib(pid_t group);

// Whether a screenshot of `window` shows enough of the sample's block to
// tell that its page is drawn, at any viewer's zoom.
bool page_drawn(support::Display& display, const support::WindowInfo& window);

// Prints "<figure> <median> <min> <max>" of `values`, which must not be empty.
void print_figure(const std::string& figure, std::vector<double> values);

}  // namespace bench
