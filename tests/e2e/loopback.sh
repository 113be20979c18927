# Helpers for scripts that start a server of their own on loopback (source this file).
# free_port: prints a port nobody listens on now.
free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# wait_for_port PORT: waits up to five seconds for a server to accept connections on PORT.
wait_for_port() {
    for _ in $(seq 50); do
        if python3 -c "import socket; socket.create_connection(('127.0.0.1', $1), 0.2)" 2>/dev/null; then return 0; fi
        sleep 0.1
    done
}
# start_api_server SERVER DB [ARGS...]: starts the maker's API server on a free loopback port (its
# output in server.log), sets $port, and stops the server when the script exits.
start_api_server() {
    port=$(free_port)
    "$1" --host 127.0.0.1 --port "$port" --db "$2" "${@:3}" > server.log 2>&1 &
    server_pid=$!
    trap 'kill $server_pid 2>/dev/null || true' EXIT
    wait_for_port "$port"
}
