/* The floor of a batch: the fastest a program can make new files in a folder, with nothing but
 * open(O_CREAT | O_EXCL), write and close for each, and optionally one syncfs at the end.
 *
 *   file_floor FOLDER COUNT CONTENT_FILE [THREADS [sync] [nameless]]
 *
 * Writes COUNT files FOLDER/1.png .. FOLDER/COUNT.png, each a copy of CONTENT_FILE, with
 * THREADS threads (default 1) taking the numbers in turn, and prints the seconds it took and
 * the files a second. With "nameless" each file is made as tilemark makes a new file, so that
 * no reader sees a part of it: a nameless file in the folder (O_TMPFILE), written, then linked
 * under its name. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static const char* folder;
static long count;
static char content[1 << 20];
static ssize_t contentSize;
static atomic_long next = 1;
static int nameless;

static void* writeFiles(void* unused) {
    (void)unused;
    char path[4096];
    for (;;) {
        const long n = atomic_fetch_add(&next, 1);
        if (n > count) return NULL;
        snprintf(path, sizeof path, "%s/%ld.png", folder, n);
        const int fd = nameless ? open(folder, O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666)
                                : open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        int ok = fd >= 0 && write(fd, content, (size_t)contentSize) == contentSize;
        if (ok && nameless) ok = linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0;
        if (!ok || close(fd) != 0) {
            perror(path);
            exit(1);
        }
    }
}

int main(int argc, char** argv) {
    if (argc < 4 || argc > 7) {
        fputs("usage: file_floor FOLDER COUNT CONTENT_FILE [THREADS [sync] [nameless]]\n", stderr);
        return 2;
    }
    folder = argv[1];
    count = atol(argv[2]);
    const int in = open(argv[3], O_RDONLY);
    if (in < 0 || (contentSize = read(in, content, sizeof content)) < 0) {
        perror(argv[3]);
        return 1;
    }
    close(in);
    const int threads = argc > 4 ? atoi(argv[4]) : 1;
    int flush = 0;
    for (int i = 5; i < argc; ++i) {
        if (strcmp(argv[i], "sync") == 0) {
            flush = 1;
        } else if (strcmp(argv[i], "nameless") == 0) {
            nameless = 1;
        } else {
            fprintf(stderr, "file_floor: unknown word '%s'; give sync or nameless\n", argv[i]);
            return 2;
        }
    }
    if (threads < 1 || threads > 1024 || count < 1) {
        fputs("file_floor: COUNT and THREADS must be positive\n", stderr);
        return 2;
    }
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pthread_t workers[1024];
    for (int i = 0; i < threads; ++i)
        pthread_create(&workers[i], NULL, writeFiles, NULL);
    for (int i = 0; i < threads; ++i)
        pthread_join(workers[i], NULL);
    if (flush) {
        const int fd = open(folder, O_RDONLY | O_DIRECTORY);
        if (fd < 0 || syncfs(fd) != 0) {
            perror(folder);
            return 1;
        }
        close(fd);
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double seconds =
        (double)(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    printf("%.4f s, %.0f files/s\n", seconds, (double)count / seconds);
    return 0;
}
