# The test services of the integration tests, started once before the first of them and stopped after the
# last: a private PulseAudio (a null sink as the loudspeaker, a FIFO-fed microphone). The tests share one
# server and its microphone, so they run one at a time. The server lives in a short directory of its own
# under /tmp (a socket path has a length limit); the build's test-audio-server folder records where, and
# each test runs through the script, which points it there.
set(WHISKERLY_AUDIO_SERVER_STATE ${CMAKE_BINARY_DIR}/test-audio-server)
set(WHISKERLY_AUDIO_SERVER_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/test-audio-server.sh)
add_test(NAME services.audio_server_start
         COMMAND bash ${WHISKERLY_AUDIO_SERVER_SCRIPT} start ${WHISKERLY_AUDIO_SERVER_STATE})
add_test(NAME services.audio_server_stop
         COMMAND bash ${WHISKERLY_AUDIO_SERVER_SCRIPT} stop ${WHISKERLY_AUDIO_SERVER_STATE})
set_tests_properties(services.audio_server_start PROPERTIES FIXTURES_SETUP audio_server LABELS services TIMEOUT 30)
set_tests_properties(services.audio_server_stop PROPERTIES FIXTURES_CLEANUP audio_server LABELS services TIMEOUT 30)

set(WHISKERLY_integration_TEST_LAUNCHER bash ${WHISKERLY_AUDIO_SERVER_SCRIPT} exec ${WHISKERLY_AUDIO_SERVER_STATE} --)
# The tests that restart the server give the script the same folder.
set(WHISKERLY_integration_TEST_ENV
    WHISKERLY_AUDIO_SERVER_SCRIPT=${WHISKERLY_AUDIO_SERVER_SCRIPT}
    WHISKERLY_AUDIO_SERVER_STATE=${WHISKERLY_AUDIO_SERVER_STATE})
# They measure sound against the clock: nothing else runs beside them.
set(WHISKERLY_integration_TEST_PROPERTIES FIXTURES_REQUIRED audio_server RESOURCE_LOCK audio_server RUN_SERIAL TRUE)
