#!/bin/sh
# Usage: run_under_wine.sh PREFIX PROGRAM [ARGUMENT]...
#
# Runs a Windows console program under wine, with its Windows installation
# (the prefix) in PREFIX, never in the user's ~/.wine; the first run makes it,
# in about ten seconds. wine's debug channels would write to standard error,
# which the tests compare; wine-mono and wine-gecko, which it would offer to
# fetch, are of no use to console programs.
#
# The first program of a wine session starts wineserver and wine's own
# services, which inherit that program's standard streams and hold them open
# until the session ends: a caller that reads the streams to their end, as
# every test does, would wait seconds for each run. So the session is started
# here first, with its streams on /dev/null, and kept for a minute after its
# last program, so that a whole run of tests shares it and each program
# starts in a few hundredths of a second. A lock keeps runs started side by
# side from starting it twice.
set -eu
# wine takes the prefix by its absolute path only.
mkdir -p "$1"
WINEPREFIX=$(cd "$1" && pwd)
shift
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
{
  flock 9
  # 0: this call started the server (2: one was running already); -p60
  # keeps it 60 seconds after the last program (a bare -p, for ever). Neither
  # it nor the services may keep the lock's descriptor, which would hold the
  # lock for as long as they run.
  if wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then
    setarch -R wine wineboot </dev/null >/dev/null 2>&1 9>&-
  fi
} 9>"$WINEPREFIX.lock"
# Without address space randomisation: with it, about one start in a few
# thousand finds the address of Windows' shared user data taken and fails
# ("failed to map the shared user data"), before the program runs.
exec setarch -R wine "$@"
