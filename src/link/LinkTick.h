#pragma once

class SerialLink;
class Cfin;

// The link's share of every tick: count an idle tick for the parsers, start
// the receiver when a port is open and none runs, drain the ring into the
// main parser.
void linkTick(SerialLink& port, Cfin& mainParser);

// The tick period; every tick count of the link keeps its meaning at this rate
// (30 idle ticks about 0.45 s).
constexpr int tickPeriodMs = 15;
