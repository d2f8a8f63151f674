# The test services of the integration tests, started once before the first of them and stopped after the
# last: a private PulseAudio (a null sink as the loudspeaker, a FIFO-fed microphone). The tests share one
# server and its microphone, so they run one at a time.
set(WHISKERLY_AUDIO_SERVER_DIR ${CMAKE_BINARY_DIR}/test-audio-server)
set(WHISKERLY_AUDIO_SERVER_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/test-audio-server.sh)
add_test(NAME services.audio_server_start
         COMMAND bash ${WHISKERLY_AUDIO_SERVER_SCRIPT} start ${WHISKERLY_AUDIO_SERVER_DIR})
add_test(NAME services.audio_server_stop
         COMMAND bash ${WHISKERLY_AUDIO_SERVER_SCRIPT} stop ${WHISKERLY_AUDIO_SERVER_DIR})
set_tests_properties(services.audio_server_start PROPERTIES FIXTURES_SETUP audio_server LABELS services TIMEOUT 30)
set_tests_properties(services.audio_server_stop PROPERTIES FIXTURES_CLEANUP audio_server LABELS services TIMEOUT 30)

set(WHISKERLY_integration_TEST_ENV
    XDG_RUNTIME_DIR=${WHISKERLY_AUDIO_SERVER_DIR}
    PULSE_SERVER=unix:${WHISKERLY_AUDIO_SERVER_DIR}/pulse/native)
# They measure sound against the clock: nothing else runs beside them.
set(WHISKERLY_integration_TEST_PROPERTIES FIXTURES_REQUIRED audio_server RESOURCE_LOCK audio_server RUN_SERIAL TRUE)
