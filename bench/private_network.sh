# Sourced by the benchmarks that run devservice on its fixed ports (8443, 8383): runs the calling
# script again in a private network namespace, loopback up and a default route over it, so that
# the ports are free and the web view counts itself online. Needs root.
#   run_in_private_network "$0" ARGS...     (returns when already inside)
run_in_private_network() {
  [ "${KESTROVA_BENCH_NETNS:-}" = 1 ] && return 0
  export KESTROVA_BENCH_NETNS=1
  exec unshare --net -- bash -c 'ip link set lo up && ip route add default dev lo && exec "$@"' netns "$@"
}
