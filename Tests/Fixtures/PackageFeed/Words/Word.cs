namespace Sample.Words
{
    public static class Word
    {
        public static string Hello => "hello";

        public static string Version => typeof(Word).Assembly.GetName().Version.ToString(3);
    }
}
