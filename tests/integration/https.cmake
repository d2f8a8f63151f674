# The local HTTPS server of the cross-promotion tests: a throwaway self-signed certificate and the
# fixture site, started once before the first test that needs it and stopped after the last.
set(WHISKERLY_HTTPS_SERVER_DIR ${CMAKE_BINARY_DIR}/test-https-server)
set(WHISKERLY_HTTPS_SERVER_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/test-https-server.sh)
add_test(NAME services.https_server_start
         COMMAND bash ${WHISKERLY_HTTPS_SERVER_SCRIPT} start ${WHISKERLY_HTTPS_SERVER_DIR})
add_test(NAME services.https_server_stop
         COMMAND bash ${WHISKERLY_HTTPS_SERVER_SCRIPT} stop ${WHISKERLY_HTTPS_SERVER_DIR})
set_tests_properties(services.https_server_start PROPERTIES FIXTURES_SETUP https_server LABELS services TIMEOUT 30)
set_tests_properties(services.https_server_stop PROPERTIES FIXTURES_CLEANUP https_server LABELS services TIMEOUT 30)

# The tests that talk to it, one at a time since they read its request log. They need no audio server.
foreach(test integration.tst_xpromo_network integration.tst_xpromo_faults ui.tst_xpromo_ui)
    if(TEST ${test})
        # Appended: the integration tests need the audio server's fixture as well.
        set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED https_server)
        set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK https_server)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT WHISKERLY_HTTPS_SERVER_DIR=${WHISKERLY_HTTPS_SERVER_DIR})
    endif()
endforeach()
