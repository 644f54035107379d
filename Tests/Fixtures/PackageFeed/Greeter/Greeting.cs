namespace Sample.Greeter
{
    public static class Greeting
    {
        public static string To(string name) => Sample.Words.Word.Hello + ", " + name + " (words " + Sample.Words.Word.Version + ")";
    }
}
