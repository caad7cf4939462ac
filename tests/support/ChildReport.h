#pragma once
// Runs a part of a test in a forked child (for faults and process limits that
// must not touch the test itself) and hands back what the child reported.

#include <QByteArray>

#include <functional>

// body runs in the child; its result comes back through a pipe. Empty when
// the child did not finish (killed, or exited otherwise).
QByteArray RunInChild(const std::function<QByteArray()>& body);
