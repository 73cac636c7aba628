/* Prints the QR Code symbol of its argument, '#' for dark and '.' for light modules. */
#include <stdio.h>
#include <string.h>
#include <tilemark/tilemark.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    tilemark_state* state = tilemark_new();
    if (state == NULL) return 1;
    tilemark_request request;
    tilemark_request_init(&request);
    request.text = argv[1];
    request.length = strlen(argv[1]);
    request.level = TILEMARK_LEVEL_Q;
    tilemark_status status = tilemark_encode(state, &request);
    if (status != TILEMARK_OK) {
        fprintf(stderr, "example: %s\n", tilemark_status_text(status));
        tilemark_free(state);
        return 1;
    }
    for (int y = 0; y < tilemark_size(state); ++y) {
        for (int x = 0; x < tilemark_size(state); ++x)
            putchar(tilemark_module(state, x, y) ? '#' : '.');
        putchar('\n');
    }
    tilemark_free(state);
    return 0;
}
